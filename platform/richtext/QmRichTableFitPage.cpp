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
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The smallest text a table on paper shrinks to so that its words fit
// whole; a table that needs smaller text is printed in parts (one that
// cannot be shrinks further, as on screen).
constexpr double SmallestPaperScale = 0.8;
// The columns repeated in every part take at most this share of the width.
constexpr double MaxHeadingShare = 0.5;

// What the columns of one table need: at least (each word whole), at most
// (each paragraph on one line), and how much text each holds (a column of
// more text takes more of the room its words leave).
struct TColumns
{
    std::vector<double> Least;
    std::vector<double> Most;
    std::vector<double> Text;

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
        return (text * QmMeasureSlack + Need.Padding) * Scale + Need.Borders;
    };
    const auto most = [&](const TQmColumnNeed& Need) {
        return (Need.Line * QmMeasureSlack + Need.Padding) * Scale + Need.Borders;
    };
    for (const TQmColumnNeed& need : Needs.Columns) {
        result.Least.push_back(least(need));
        result.Most.push_back(std::max(result.Least.back(), most(need)));
        result.Text.push_back(need.Text * Scale);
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
// columns whose text wants more, in proportion to the text each holds (so the
// rows grow alike), none beyond what it wants; room beyond that in
// proportion to what each wants.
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
        for (size_t c = 0; c < count; ++c)
            widths[c] = Columns.Most[c] * Room / std::max(most, 1.0);
        return widths;
    }
    // The columns that want more share what is left, each by its text, as
    // long as none gets more than it wants; one that would is given what it
    // wants and the rest share again.
    std::vector<bool> open(count);
    for (size_t c = 0; c < count; ++c)
        open[c] = Columns.Most[c] > Columns.Least[c];
    double left = Room - least;
    for (bool capped = true; capped && left > 0;) {
        capped = false;
        double text = 0;
        double want = 0;
        for (size_t c = 0; c < count; ++c)
            if (open[c]) {
                text += Columns.Text[c];
                want += Columns.Most[c] - widths[c];
            }
        if (want <= 0)
            break;
        const auto share = [&](size_t C) {
            return text > 0 ? left * Columns.Text[C] / text
                            : left * (Columns.Most[C] - widths[C]) / want;
        };
        for (size_t c = 0; c < count; ++c)
            if (open[c] && widths[c] + share(c) >= Columns.Most[c]) {
                left -= Columns.Most[c] - widths[c];
                widths[c] = Columns.Most[c];
                open[c] = false;
                capped = true;
            }
        if (!capped)
            for (size_t c = 0; c < count; ++c)
                if (open[c])
                    widths[c] += share(c);
    }
    return widths;
}

// Gives the table's columns Widths as shares of its width. A table without
// a width of its own, or with one wider than Width, takes the full width
// (the room the widths were made for).
void SetColumnWidths(QTextTable& Table, const std::vector<double>& Widths, double Width)
{
    const double total = std::accumulate(Widths.begin(), Widths.end(), 0.0);
    QList<QTextLength> lengths;
    for (const double width : Widths)
        lengths.append(QTextLength(QTextLength::PercentageLength,
                                   total > 0 ? width / total * 100 : 100.0 / Widths.size()));
    QTextTableFormat format = Table.format();
    const QTextLength own = format.width();
    if (own.type() == QTextLength::VariableLength ||
        (own.type() == QTextLength::FixedLength && own.rawValue() > Width) ||
        (own.type() == QTextLength::PercentageLength && own.rawValue() > 100))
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

// Fits a table that is printed whole in Room (of a page Width wide): its
// words whole, at smaller text when they need it (no smaller than
// SmallestScale), else its syllables whole, at smaller text when they need
// it.
void FitWhole(QTextTable& Table, TQmTextMeasure& Measure, const TQmTableNeeds& Needs, double Room,
              double Width, double SmallestScale)
{
    TMinimum minimum = TMinimum::Word;
    double scale = std::min(1.0, ScaleToFit(Needs, TMinimum::Word, Room));
    if (scale < SmallestScale) {
        minimum = TMinimum::Syllable;
        scale = std::min(SmallestScale, ScaleToFit(Needs, TMinimum::Syllable, Room));
    }
    if (scale < 0.999) {
        QmScaleTableText(Table, scale, QmSmallestPointSize);
        SetColumnWidths(Table, Distribute(ColumnsOf(Measure.Table(Table), 1, minimum), Room),
                        Width);
    } else {
        SetColumnWidths(Table, Distribute(ColumnsOf(Needs, 1, minimum), Room), Width);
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

// The columns from Start on that fit Capacity one after the other, each its
// width of Widths (at least one): the last of them.
int FillPart(const std::vector<double>& Widths, int Start, double Capacity)
{
    const int cols = static_cast<int>(Widths.size());
    int end = Start;
    double used = Widths[static_cast<size_t>(Start)];
    while (end + 1 < cols && used + Widths[static_cast<size_t>(end + 1)] <= Capacity)
        used += Widths[static_cast<size_t>(++end)];
    return end;
}

int CountParts(const std::vector<double>& Widths, int Heading, double Capacity)
{
    int parts = 0;
    for (int start = Heading; start < static_cast<int>(Widths.size()); ++parts)
        start = FillPart(Widths, start, Capacity) + 1;
    return parts;
}

// The widths the columns take in a part: their least, but a column holding
// far more text than the others (twice their mean, and wanting more than
// twice its least) is given room to spread it: twice its least, or a third
// of Room, as far as it wants.
std::vector<double> PartWidths(const TColumns& Columns, int Heading, double Room)
{
    const size_t count = Columns.Least.size();
    const double mean = std::accumulate(Columns.Text.begin() + Heading, Columns.Text.end(), 0.0) /
                        std::max<double>(1, static_cast<double>(count) - Heading);
    std::vector<double> widths = Columns.Least;
    for (size_t c = static_cast<size_t>(Heading); c < count; ++c)
        if (Columns.Text[c] > 2 * mean && Columns.Most[c] > 2 * Columns.Least[c])
            widths[c] = std::min(Columns.Most[c], std::max(2 * Columns.Least[c], Room / 3));
    return widths;
}

// The parts of the columns after the heading columns (first and last column
// of each) that each fit Room beside the heading columns (each column its
// width of PartWidths): as few parts as fit, and as even as they can be (the
// least room that still needs no more parts); a part ends where the table
// divides most cleanly, no further than the room allows and no earlier than
// half of its even share.
std::vector<std::pair<int, int>> PlanParts(const QTextTable& Table, const TColumns& Columns,
                                           int Heading, double Room)
{
    const int cols = static_cast<int>(Columns.Least.size());
    const double room =
        Room - std::accumulate(Columns.Least.begin(), Columns.Least.begin() + Heading, 0.0);
    const std::vector<double> widths = PartWidths(Columns, Heading, room);
    const int count = CountParts(widths, Heading, room);
    double even = room;
    double lower = *std::max_element(widths.begin() + Heading, widths.end());
    for (int step = 0; step < 30 && even - lower > 0.5; ++step) {
        const double middle = (lower + even) / 2;
        if (CountParts(widths, Heading, middle) <= count)
            even = middle;
        else
            lower = middle;
    }
    std::vector<std::pair<int, int>> parts;
    for (int start = Heading; start < cols;) {
        int end = FillPart(widths, start, even);
        if (end + 1 < cols) {
            const int furthest = FillPart(widths, start, room);
            int best = end;
            int bestCleanness = Cleanness(Table, end);
            for (int col = start + (end - start) / 2; col <= furthest && col + 1 < cols; ++col) {
                const int cleanness = Cleanness(Table, col);
                if (cleanness > bestCleanness ||
                    (cleanness == bestCleanness && std::abs(col - end) < std::abs(best - end))) {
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
        SetColumnWidths(Table, Distribute(columns, room), Width);
        return true;
    }
    const int cols = Table.columns();
    int heading = std::clamp(Table.format().intProperty(QmRichProperty::HeadingColumns), 0, cols);
    if (std::accumulate(columns.Least.begin(), columns.Least.begin() + heading, 0.0) >
        room * MaxHeadingShare)
        heading = 0;
    if (ScaleToFit(needs, TMinimum::Word, room) >= SmallestPaperScale || cols - heading < 2) {
        FitWhole(Table, Measure, needs, room, Width,
                 cols - heading < 2 ? QmSmallestWordScale : SmallestPaperScale);
        return true;
    }
    for (QTextTable* part :
         SplitColumns(Table, heading, PlanParts(Table, columns, heading, room))) {
        const TQmTableNeeds partNeeds = Measure.Table(*part);
        const TColumns partColumns = ColumnsOf(partNeeds, 1, TMinimum::Word);
        if (partColumns.SumLeast() <= room)
            SetColumnWidths(*part, Distribute(partColumns, room), Width);
        else
            FitWhole(*part, Measure, partNeeds, room, Width, QmSmallestWordScale);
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
    // Paper starts again from the text's own size, not from what a narrower
    // width (the screen's) shrank it to; a document none of whose formats
    // keeps a size from before a shrink needs no walk through its cells.
    const QList<QTextFormat> formats = Doc.allFormats();
    const bool anyShrunk = std::any_of(formats.begin(), formats.end(), [](const QTextFormat& F) {
        return F.hasProperty(QmRichProperty::FullPointSize);
    });
    int fitted = 0;
    for (QTextTable* table : tables) {
        const bool restored = anyShrunk && QmRestoreTableText(*table);
        if (FitToPage(*table, measure, Width) || restored)
            ++fitted;
    }
    return fitted;
}
