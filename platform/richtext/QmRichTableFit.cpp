#include "platform/richtext/QmRichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A table whose letters do not fit its width even one to a line shrinks its
// text: so far that its words fit whole, but no further than this share of
// its size (its words then break inside), unless its letters need it.
constexpr double SmallestWordScale = 0.6;
// The smallest text after shrinking, in points.
constexpr double SmallestPointSize = 4;
// Measured widths are a little short of what the layout makes of them.
constexpr double MeasureSlack = 1.03;
// No letter of a table's text is wider than this (in the layout's pixels):
// a table whose columns have this much room each is not measured.
constexpr double WidestLetter = 48;

// What a table's frame, borders and spacing take of the width it is given,
// as the layout counts them (a little more, to be safe).
double TableOverhead(const QTextTableFormat& Format, int Cols)
{
    const double frame = Format.leftMargin() + Format.rightMargin() +
                         2 * (Format.border() + Format.padding());
    const double grid = Format.borderCollapse()
                            ? 2 * std::max(Format.border(), 1.0)
                            : Cols * 2 * Format.border() + (Cols + 1) * Format.cellSpacing();
    return frame + grid + 1;
}

// The width a table can give its columns when laid out in Width.
double ColumnRoom(const QTextTable& Table, double Width)
{
    const QTextTableFormat format = Table.format();
    double tableWidth = Width;
    const QTextLength width = format.width();
    if (width.type() == QTextLength::PercentageLength)
        tableWidth = Width * std::min(100.0, width.rawValue()) / 100;
    else if (width.type() == QTextLength::FixedLength)
        tableWidth = std::min(Width, width.rawValue());
    return std::max(1.0, tableWidth - TableOverhead(format, Table.columns()));
}

// Makes the columns of Table shares of its width when their fixed widths ask
// for more than Width gives; true when anything changed.
bool ShareColumns(QTextTable& Table, double Width)
{
    QTextTableFormat format = Table.format();
    bool changed = false;
    const QTextLength width = format.width();
    if (width.type() == QTextLength::FixedLength && width.rawValue() > Width) {
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        changed = true;
    }

    QList<QTextLength> lengths = format.columnWidthConstraints();
    lengths.resize(Table.columns());
    const double room = ColumnRoom(Table, Width);
    double fixed = 0;
    int fixedCount = 0;
    double percent = 0;
    int open = 0;
    for (const QTextLength& length : lengths) {
        switch (length.type()) {
        case QTextLength::FixedLength:
            fixed += length.rawValue();
            ++fixedCount;
            break;
        case QTextLength::PercentageLength:
            percent += length.rawValue();
            break;
        default:
            ++open;
            break;
        }
    }
    const double wanted =
        fixed + percent * room / 100 + (fixedCount > 0 ? open * fixed / fixedCount : 0);
    if (fixedCount > 0 && wanted > room) {
        for (QTextLength& length : lengths) {
            if (length.type() == QTextLength::FixedLength)
                length =
                    QTextLength(QTextLength::PercentageLength, length.rawValue() / wanted * 100);
            else if (length.type() == QTextLength::PercentageLength)
                length = QTextLength(QTextLength::PercentageLength,
                                     length.rawValue() * room / wanted);
        }
        format.setColumnWidthConstraints(lengths);
        if (format.width().type() == QTextLength::VariableLength)
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        changed = true;
    }
    if (changed)
        Table.setFormat(format);
    return changed;
}

double PointSize(const QTextCharFormat& Format, const QTextDocument& Doc)
{
    const double size = Format.fontPointSize();
    return size > 0 ? size : Doc.defaultFont().pointSizeF();
}

// What the text of one column needs at least: its widest word (the pieces
// between blanks and soft hyphens, a hyphen added where one breaks), its
// widest letter, and beside the text the cells' paddings (which shrink with
// the text) and borders.
struct TColumnNeed
{
    double Word = 0;
    double Letter = 0;
    double Padding = 0;
    double Borders = 0;
};

void MeasureText(const QString& Text, const QFontMetricsF& Metrics, TColumnNeed& Need)
{
    const double hyphen = Metrics.horizontalAdvance(QLatin1Char('-'));
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        const bool end = i == Text.size();
        const QChar ch = end ? QChar() : Text.at(i);
        if (!end) {
            Need.Letter = std::max(Need.Letter, Metrics.horizontalAdvance(ch));
            if (!ch.isSpace() && ch != QChar::SoftHyphen)
                continue;
        }
        if (i > start) {
            const double word = Metrics.horizontalAdvance(Text.mid(start, i - start)) +
                                (!end && ch == QChar::SoftHyphen ? hyphen : 0);
            Need.Word = std::max(Need.Word, word);
        }
        start = i + 1;
    }
}

std::vector<TColumnNeed> ColumnNeeds(const QTextTable& Table, const QPaintDevice* Device)
{
    const QTextDocument& doc = *Table.document();
    const QTextTableFormat tableFormat = Table.format();
    std::vector<TColumnNeed> needs(static_cast<size_t>(Table.columns()));
    QmForEachCell(Table, [&](const QTextTableCell& Cell) {
        if (Cell.columnSpan() != 1)
            return;
        TColumnNeed& need = needs[static_cast<size_t>(Cell.column())];
        const QTextTableCellFormat format = Cell.format().toTableCellFormat();
        const auto padding = [&](int Side) {
            return format.hasProperty(Side) ? format.doubleProperty(Side)
                                            : tableFormat.cellPadding();
        };
        need.Padding = std::max(need.Padding, padding(QTextFormat::TableCellLeftPadding) +
                                                  padding(QTextFormat::TableCellRightPadding));
        need.Borders = std::max(need.Borders,
                                format.doubleProperty(QTextFormat::TableCellLeftBorder) +
                                    format.doubleProperty(QTextFormat::TableCellRightBorder) + 1);
        QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
            for (QTextBlock::iterator piece = Block.begin(); !piece.atEnd(); ++piece) {
                const QTextFragment fragment = piece.fragment();
                QFont font = fragment.charFormat().font();
                font.setPointSizeF(PointSize(fragment.charFormat(), doc));
                const QFontMetricsF metrics =
                    Device ? QFontMetricsF(font, Device) : QFontMetricsF(font);
                MeasureText(fragment.text(), metrics, need);
            }
        });
    });
    return needs;
}

// Shrinks every text of Table, and the paddings of its cells, to Scale of
// their size.
void ScaleText(QTextTable& Table, double Scale)
{
    QTextDocument& doc = *Table.document();
    const double padding = Table.format().cellPadding();
    const auto scaled = [&](const QTextCharFormat& Format) {
        QTextCharFormat result = Format;
        result.setFontPointSize(
            std::max(SmallestPointSize, std::round(PointSize(Format, doc) * Scale * 2) / 2));
        return result;
    };
    QmForEachCell(Table, [&](QTextTableCell& Cell) {
        // The cell's own look sizes its empty lines.
        QTextCharFormat format = scaled(Cell.format());
        for (const int side :
             {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
              QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding})
            format.setProperty(
                side, (format.hasProperty(side) ? format.doubleProperty(side) : padding) * Scale);
        Cell.setFormat(format);
        QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
            QTextCursor cursor(Block);
            cursor.setBlockCharFormat(scaled(Block.charFormat()));
            std::vector<std::pair<int, int>> pieces;
            for (QTextBlock::iterator piece = Block.begin(); !piece.atEnd(); ++piece)
                pieces.emplace_back(piece.fragment().position(), piece.fragment().length());
            for (const auto& [position, length] : pieces) {
                cursor.setPosition(position);
                cursor.setPosition(position + length, QTextCursor::KeepAnchor);
                cursor.setCharFormat(scaled(cursor.charFormat()));
            }
        });
    });
}

// Shrinks the text of Table when its columns cannot hold it in Width even a
// letter to a line: as far as its words need to fit whole, down to
// SmallestWordScale, and below that only as far as its letters need. True
// when it shrank.
bool ShrinkText(QTextTable& Table, double Width, const QPaintDevice* Device)
{
    // Measuring every cell of a long report's tables takes long; a table
    // with room enough for any letter in every column needs none of it.
    const QTextTableFormat format = Table.format();
    const double perColumn = WidestLetter + 2 * format.cellPadding() + 2 * format.border() + 4;
    const double columnRoom = ColumnRoom(Table, Width);
    if (Table.columns() * perColumn <= columnRoom)
        return false;
    const std::vector<TColumnNeed> needs = ColumnNeeds(Table, Device);
    double words = 0;
    double letters = 0;
    double paddings = 0;
    double borders = 0;
    for (const TColumnNeed& need : needs) {
        words += need.Word * MeasureSlack;
        letters += need.Letter * MeasureSlack;
        paddings += need.Padding;
        borders += need.Borders;
    }
    const double room = std::max(0.0, columnRoom - borders);
    if (letters + paddings <= room)
        return false;
    const double wordScale = room / (words + paddings);
    const double letterScale = room / (letters + paddings);
    const double scale = std::min(letterScale, std::max(wordScale, SmallestWordScale));
    QTextCursor edit(Table.document());
    edit.beginEditBlock();
    ScaleText(Table, scale);
    edit.endEditBlock();
    return true;
}

} // namespace

int QmFitTablesToWidth(QTextDocument& Doc, double Width)
{
    const QPaintDevice* device = Doc.documentLayout()->paintDevice();
    int fitted = 0;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            const bool shared = ShareColumns(*table, Width);
            const bool shrunk = ShrinkText(*table, Width, device);
            if (shared || shrunk)
                ++fitted;
        }
    return fitted;
}
