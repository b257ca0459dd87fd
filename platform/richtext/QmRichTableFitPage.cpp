// Tables fitted to the width of a page, for paper: columns as wide as their
// text needs, text made smaller down to a floor, and tables wider than that
// printed in parts of their columns.

#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmRichTableMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Measured widths are a little short of what the layout makes of them.
constexpr double MeasureSlack = 1.03;
// The smallest text a table on paper shrinks to so that its words fit
// whole; a table that needs smaller text is printed in parts.
constexpr double SmallestPaperScale = 0.8;
// A table that cannot be printed in parts shrinks its text so far that its
// words fit whole, but no further than this share of its size (its words
// then break at syllables), unless its syllables need it.
constexpr double SmallestWordScale = 0.6;
constexpr double SmallestPointSize = 4;
// The columns repeated in every part take at most this share of the width.
constexpr double MaxHeadingShare = 0.5;

// What the columns of one table need: at least (each word whole), at most
// (each paragraph on one line) and the share of spare room each takes.
struct TColumns
{
    std::vector<double> Least;
    std::vector<double> Most;
    std::vector<double> Weight;

    double SumLeast() const { return std::accumulate(Least.begin(), Least.end(), 0.0); }
};

enum class TMinimum
{
    Word,
    Syllable
};

// The widths of Needs' columns at Scale of the text's size: the text and the
// paddings shrink with it, the borders do not. A cell spanning columns that
// needs more than they have widens them alike.
TColumns ColumnsOf(const TQmTableNeeds& Needs, double Scale, TMinimum Minimum)
{
    TColumns result;
    const auto least = [&](const TQmColumnNeed& Need) {
        const double text = Minimum == TMinimum::Word ? Need.Word : Need.Syllable;
        return (text * MeasureSlack + Need.Padding) * Scale + Need.Borders;
    };
    const auto most = [&](const TQmColumnNeed& Need) {
        return (Need.Line * MeasureSlack + Need.Padding) * Scale + Need.Borders;
    };
    for (const TQmColumnNeed& need : Needs.Columns) {
        result.Least.push_back(least(need));
        result.Most.push_back(std::max(result.Least.back(), most(need)));
    }
    const int cols = static_cast<int>(result.Least.size());
    for (const TQmSpanNeed& span : Needs.Spans) {
        const int from = std::clamp(span.Col, 0, cols);
        const int to = std::clamp(span.Col + span.Span, from, cols);
        if (from == to)
            continue;
        for (std::vector<double>* widths : {&result.Least, &result.Most}) {
            const double wanted = widths == &result.Least ? least(span.Need) : most(span.Need);
            const double has = std::accumulate(widths->begin() + from, widths->begin() + to, 0.0);
            if (has < wanted)
                for (int c = from; c < to; ++c)
                    (*widths)[static_cast<size_t>(c)] += (wanted - has) / (to - from);
        }
        for (int c = from; c < to; ++c)
            result.Most[static_cast<size_t>(c)] =
                std::max(result.Most[static_cast<size_t>(c)], result.Least[static_cast<size_t>(c)]);
    }
    result.Weight = result.Most;
    return result;
}

// The widths the table's own column widths give in Room: a width of its own
// (fixed or a share), or -1 for a column without one.
std::vector<double> DeclaredWidths(const QTextTable& Table, double Room)
{
    QList<QTextLength> lengths = Table.format().columnWidthConstraints();
    lengths.resize(Table.columns());
    std::vector<double> widths;
    for (const QTextLength& length : lengths)
        widths.push_back(length.type() == QTextLength::FixedLength ? length.rawValue()
                         : length.type() == QTextLength::PercentageLength
                             ? length.rawValue() * Room / 100
                             : -1);
    return widths;
}

// Whether the layout, left to the table's own widths, gives every column at
// least its words and every column without a width of its own all its text
// on one line.
bool FitsAsItIs(const TColumns& Columns, const std::vector<double>& Declared, double Room)
{
    double used = 0;
    for (size_t c = 0; c < Declared.size(); ++c) {
        if (Declared[c] < 0) {
            used += Columns.Most[c];
            continue;
        }
        if (Declared[c] + 0.5 < Columns.Least[c])
            return false;
        used += Declared[c];
    }
    return used <= Room + 0.5;
}

// Widths for Room: every column its least; the room left over goes to the
// columns whose text wants more, as far as it wants (each in proportion to
// what it still wants); room beyond that in proportion to the weights.
std::vector<double> Distribute(const TColumns& Columns, double Room)
{
    const size_t count = Columns.Least.size();
    std::vector<double> widths = Columns.Least;
    const double least = Columns.SumLeast();
    if (least >= Room) {
        for (double& width : widths)
            width *= Room / std::max(least, 1.0);
        return widths;
    }
    const double most = std::accumulate(Columns.Most.begin(), Columns.Most.end(), 0.0);
    if (most <= Room) {
        const double weights = std::accumulate(Columns.Weight.begin(), Columns.Weight.end(), 0.0);
        for (size_t c = 0; c < count; ++c)
            widths[c] =
                Columns.Most[c] + (weights > 0 ? (Room - most) * Columns.Weight[c] / weights
                                               : (Room - most) / static_cast<double>(count));
        return widths;
    }
    for (size_t c = 0; c < count; ++c)
        widths[c] += (Room - least) * (Columns.Most[c] - Columns.Least[c]) / (most - least);
    return widths;
}

// Gives the table's columns Widths as shares of its width, the table the
// full width.
void SetColumnWidths(QTextTable& Table, const std::vector<double>& Widths)
{
    const double total = std::accumulate(Widths.begin(), Widths.end(), 0.0);
    QList<QTextLength> lengths;
    for (const double width : Widths)
        lengths.append(QTextLength(QTextLength::PercentageLength,
                                   total > 0 ? width / total * 100 : 100.0 / Widths.size()));
    QTextTableFormat format = Table.format();
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(lengths);
    Table.setFormat(format);
}

// The scale at which the least widths of Columns (measured at full size)
// fit Room: text and paddings shrink, borders do not.
double ScaleToFit(const TQmTableNeeds& Needs, TMinimum Minimum, double Room)
{
    const TColumns full = ColumnsOf(Needs, 1, Minimum);
    double borders = 0;
    for (const TQmColumnNeed& need : Needs.Columns)
        borders += need.Borders;
    const double text = full.SumLeast() - borders;
    return text > 0 ? std::max(0.0, Room - borders) / text : 1;
}

// Fits a table that is printed whole: its words whole, at smaller text when
// they need it (no smaller than SmallestWordScale), else its syllables
// whole, at smaller text when they need it.
void FitWhole(QTextTable& Table, TQmTextMeasure& Measure, const TQmTableNeeds& Needs, double Room,
              double SmallestScale)
{
    TMinimum minimum = TMinimum::Word;
    double scale = std::min(1.0, ScaleToFit(Needs, TMinimum::Word, Room));
    if (scale < SmallestScale) {
        minimum = TMinimum::Syllable;
        scale = std::min(SmallestScale, ScaleToFit(Needs, TMinimum::Syllable, Room));
    }
    if (scale < 0.999) {
        QmScaleTableText(Table, scale, SmallestPointSize);
        SetColumnWidths(Table, Distribute(ColumnsOf(Measure.Table(Table), 1, minimum), Room));
    } else {
        SetColumnWidths(Table, Distribute(ColumnsOf(Needs, 1, minimum), Room));
    }
}

// How cleanly the table divides between columns Col and Col + 1: the
// highest row where a cell spans across (the heading rows from the top), or
// the row count when none does. A division under a heading is cleaner than
// one through it.
int Cleanness(const QTextTable& Table, int Col)
{
    for (int row = 0; row < Table.rows(); ++row) {
        const QTextTableCell cell = Table.cellAt(row, Col + 1);
        if (cell.column() <= Col)
            return row;
    }
    return Table.rows();
}

// The parts of the columns after the heading columns (first and last
// column of each) that each fit Room beside the heading columns, every
// column its least width; a part ends where the table divides most cleanly
// within the last half of what would fit.
std::vector<std::pair<int, int>> PlanParts(const QTextTable& Table, const TColumns& Columns,
                                           int Heading, double Room)
{
    const int cols = static_cast<int>(Columns.Least.size());
    const double heading =
        std::accumulate(Columns.Least.begin(), Columns.Least.begin() + Heading, 0.0);
    const double room = Room - heading;
    std::vector<std::pair<int, int>> parts;
    int start = Heading;
    while (start < cols) {
        int end = start;
        double used = Columns.Least[static_cast<size_t>(start)];
        while (end + 1 < cols && used + Columns.Least[static_cast<size_t>(end + 1)] <= room)
            used += Columns.Least[static_cast<size_t>(++end)];
        if (end + 1 < cols) {
            int best = end;
            int bestCleanness = Cleanness(Table, end);
            for (int col = end - 1; col >= start + (end - start) / 2; --col) {
                const int cleanness = Cleanness(Table, col);
                if (cleanness > bestCleanness) {
                    best = col;
                    bestCleanness = cleanness;
                }
            }
            end = best;
        }
        parts.emplace_back(start, end);
        start = end + 1;
    }
    return parts;
}

// A copy of Table inserted right after it (a paragraph between the two).
QTextTable* CopyAfter(QTextTable& Table)
{
    QTextDocument& doc = *Table.document();
    QTextCursor select(&doc);
    select.setPosition(Table.firstPosition() - 1);
    select.setPosition(Table.lastPosition() + 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment copy = select.selection();
    QTextCursor at(&doc);
    at.setPosition(Table.lastPosition() + 1);
    at.insertFragment(copy);
    // The copy is the first frame of the document's top level after the table.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (frame->firstPosition() > Table.lastPosition())
            return qobject_cast<QTextTable*>(frame);
    return nullptr;
}

// Removes Count columns of Table from column From on. A merged cell that
// lies wholly among them is split into single columns first: the table would
// keep one column of it (its span shrinks by one per column removed, and it
// is dropped only once its span is one).
void RemoveColumns(QTextTable& Table, int From, int Count)
{
    if (Count <= 0)
        return;
    std::vector<QTextTableCell> inside;
    QmForEachCell(Table, [&](const QTextTableCell& Cell) {
        if (Cell.columnSpan() > 1 && Cell.column() >= From &&
            Cell.column() + Cell.columnSpan() <= From + Count)
            inside.push_back(Cell);
    });
    for (const QTextTableCell& cell : inside)
        Table.splitCell(cell.row(), cell.column(), cell.rowSpan(), 1);
    Table.removeColumns(From, Count);
}

// Keeps the heading columns and the columns First to Last of Table.
void KeepColumns(QTextTable& Table, int Heading, int First, int Last)
{
    RemoveColumns(Table, Last + 1, Table.columns() - Last - 1);
    RemoveColumns(Table, Heading, First - Heading);
}

// Prints Table in the parts of Parts, one after the other, each but the
// first on a page of its own; returns the parts' tables.
std::vector<QTextTable*> SplitColumns(QTextTable& Table, int Heading,
                                      const std::vector<std::pair<int, int>>& Parts)
{
    // (No edit block around: the document's frames, which tell where each
    // copy went, are brought up to date only when an edit ends.)
    std::vector<QTextTable*> tables{&Table};
    if (Parts.empty())
        return tables;
    // Each copy goes right after the table, so the last part is made first.
    std::vector<QTextTable*> copies;
    for (size_t part = 1; part < Parts.size(); ++part)
        copies.insert(copies.begin(), CopyAfter(Table));
    for (size_t part = 1; part < Parts.size(); ++part) {
        QTextTable* copy = copies[part - 1];
        if (!copy)
            continue;
        KeepColumns(*copy, Heading, Parts[part].first, Parts[part].second);
        QTextTableFormat format = copy->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        copy->setFormat(format);
        tables.push_back(copy);
    }
    KeepColumns(Table, Heading, Parts.front().first, Parts.front().second);
    return tables;
}

// Fits one top-level table to Width: true when it changed.
bool FitToPage(QTextTable& Table, TQmTextMeasure& Measure, double Width)
{
    const double room = QmColumnRoom(Table, Width);
    const TQmTableNeeds needs = Measure.Table(Table);
    const TColumns columns = ColumnsOf(needs, 1, TMinimum::Word);
    if (FitsAsItIs(columns, DeclaredWidths(Table, room), room))
        return false;
    if (columns.SumLeast() <= room) {
        SetColumnWidths(Table, Distribute(columns, room));
        return true;
    }
    const int cols = Table.columns();
    int heading = std::clamp(Table.format().intProperty(QmRichProperty::HeadingColumns), 0, cols);
    if (std::accumulate(columns.Least.begin(), columns.Least.begin() + heading, 0.0) >
        room * MaxHeadingShare)
        heading = 0;
    if (ScaleToFit(needs, TMinimum::Word, room) >= SmallestPaperScale || cols - heading < 2) {
        FitWhole(Table, Measure, needs, room,
                 cols - heading < 2 ? SmallestWordScale : SmallestPaperScale);
        return true;
    }
    for (QTextTable* part :
         SplitColumns(Table, heading, PlanParts(Table, columns, heading, room))) {
        const TQmTableNeeds partNeeds = Measure.Table(*part);
        const TColumns partColumns = ColumnsOf(partNeeds, 1, TMinimum::Word);
        if (partColumns.SumLeast() <= room)
            SetColumnWidths(*part, Distribute(partColumns, room));
        else
            FitWhole(*part, Measure, partNeeds, room, SmallestWordScale);
    }
    return true;
}

} // namespace

int QmFitTablesToPage(QTextDocument& Doc, double Width)
{
    TQmTextMeasure measure(Doc, Doc.documentLayout()->paintDevice());
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.push_back(table);
    int fitted = 0;
    for (QTextTable* table : tables)
        if (FitToPage(*table, measure, Width))
            ++fitted;
    return fitted;
}
