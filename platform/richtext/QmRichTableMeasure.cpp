/*
 * Measures how wide the text in table cells needs to be, and shrinks or restores that text.
 * TQmTextMeasure caches one set of font metrics per format index and one width per piece of text.
 * Block walks a paragraph's fragments and cuts them at blanks, soft hyphens and hyphens to find
 * its widest word, syllable, line and letter. Table folds each cell's needs into per-column maxima
 * and keeps cells that span columns apart. QmScaleTableText stores each run's size in
 * FullPointSize before it shrinks the text, and QmRestoreTableText reads that property back to
 * undo the shrink.
 */
#include "platform/richtext/QmRichTableMeasure.h"

#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// What a table's frame, borders and spacing take of the width it is given,
// as the layout counts them (a little more, to be safe).
double TableOverhead(const QTextTableFormat& Format, int Cols)
{
    // Left and right margins, plus border and padding on both sides of the frame.
    const double frame =
        Format.leftMargin() + Format.rightMargin() + 2 * (Format.border() + Format.padding());
    // Collapsed borders count only two outer borders, each at least 1 wide. Otherwise each column
    // has two borders, and spacing sits between and around the columns: for 3 columns, border 1
    // and spacing 2, that is 3*2*1 + 4*2 = 14.
    const double grid = Format.borderCollapse()
                            ? 2 * std::max(Format.border(), 1.0)
                            : Cols * 2 * Format.border() + (Cols + 1) * Format.cellSpacing();
    return frame + grid + 1;
}

bool IsBlank(QChar Ch)
{
    // A no-break space counts as part of a word, so words joined by it are measured as one.
    return Ch.isSpace() && Ch != QChar::Nbsp;
}

bool EndsLine(QChar Ch)
{
    // These end a measured line; any other blank keeps the line going and adds a space's width.
    return Ch == QChar::LineSeparator || Ch == QChar::ParagraphSeparator || Ch == QLatin1Char('\n');
}

} // namespace

double QmPointSize(const QTextCharFormat& Format, const QTextDocument& Doc)
{
    const double size = Format.fontPointSize();
    // fontPointSize() is 0 when the format sets no size, so the document's default size is used
    // instead.
    return size > 0 ? size : Doc.defaultFont().pointSizeF();
}

double QmColumnRoom(const QTextTable& Table, double Width)
{
    const QTextTableFormat format = Table.format();
    double tableWidth = Width;
    const QTextLength width = format.width();
    // A share is capped at 100%, and a fixed width at Width, so the table never gets more than the
    // page. For Width 500 and 80%, the table gets 400.
    if (width.type() == QTextLength::PercentageLength)
        tableWidth = Width * std::min(100.0, width.rawValue()) / 100;
    else if (width.type() == QTextLength::FixedLength)
        tableWidth = std::min(Width, width.rawValue());
    // Never below 1, even when the overhead takes the whole width.
    return std::max(1.0, tableWidth - TableOverhead(format, Table.columns()));
}

namespace {

// Changes every text of Table: the look of each cell (Cell(Cell, Format)
// gives its new format, Format that of its text changed by Text) and the
// formats of its paragraphs and runs (Text(Format) gives each new one).
template <typename TCell, typename TText>
void ChangeTableText(QTextTable& Table, TCell&& Cell, TText&& Text)
{
    QTextCursor edit(Table.document());
    // All changes form one undo step, and the layout updates once at the end.
    edit.beginEditBlock();
    QmForEachCell(Table, [&](QTextTableCell& Each) {
        // The cell's own look sizes its empty lines.
        Each.setFormat(Cell(Each, Text(Each.format())));
        QmForEachCellBlock(Each, [&](const QTextBlock& Block) {
            QTextCursor cursor(Block);
            // The paragraph's own character format sizes an empty paragraph and the paragraph
            // mark.
            cursor.setBlockCharFormat(Text(Block.charFormat()));
            // Positions are collected first, so that changing a run's format cannot upset the walk
            // over the runs as they stood.
            std::vector<std::pair<int, int>> pieces;
            for (QTextBlock::iterator piece = Block.begin(); !piece.atEnd(); ++piece)
                pieces.emplace_back(piece.fragment().position(), piece.fragment().length());
            for (const auto& [position, length] : pieces) {
                cursor.setPosition(position);
                cursor.setPosition(position + length, QTextCursor::KeepAnchor);
                cursor.setCharFormat(Text(cursor.charFormat()));
            }
        });
    });
    edit.endEditBlock();
}

constexpr int PaddingSides[] = {QTextFormat::TableCellLeftPadding,
                                QTextFormat::TableCellRightPadding,
                                QTextFormat::TableCellTopPadding,
                                QTextFormat::TableCellBottomPadding};

} // namespace

void QmScaleTableText(QTextTable& Table, double Scale, double SmallestPointSize)
{
    const QTextDocument& doc = *Table.document();
    const double padding = Table.format().cellPadding();
    ChangeTableText(
        Table,
        [&](const QTextTableCell&, QTextCharFormat Format) {
            // A side without its own padding takes the table's cell padding. Every side is then
            // set explicitly, so a restore has a value to divide.
            for (const int side : PaddingSides)
                Format.setProperty(side, (Format.hasProperty(side) ? Format.doubleProperty(side)
                                                                   : padding) *
                                             Scale);
            return Format;
        },
        [&](const QTextCharFormat& Format) {
            QTextCharFormat result = Format;
            // The full size is recorded only on the first shrink. After repeated shrinks, a
            // restore still returns to the size from before any of them.
            if (!Format.hasProperty(QmRichProperty::FullPointSize))
                result.setProperty(QmRichProperty::FullPointSize, QmPointSize(Format, doc));
            // The result is rounded to half points and kept at or above SmallestPointSize.
            // Example: 11 pt at 0.8 gives 8.8, doubled 17.6, rounded 18, halved 9.
            result.setFontPointSize(std::max(
                SmallestPointSize, std::round(QmPointSize(Format, doc) * Scale * 2) / 2));
            return result;
        });
}

bool QmRestoreTableText(QTextTable& Table)
{
    const QTextDocument& doc = *Table.document();
    // The measure a cell's text was shrunk in: that of its first shrunk text
    // (the cell's own look does not travel in the document stream).
    const auto shrunkBy = [&](const QTextTableCell& Cell) {
        // 0 means the cell holds no shrunk text.
        double scale = 0;
        QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
            for (QTextBlock::iterator piece = Block.begin(); !piece.atEnd() && scale == 0;
                 ++piece) {
                const QTextCharFormat format = piece.fragment().charFormat();
                if (format.hasProperty(QmRichProperty::FullPointSize))
                    scale = QmPointSize(format, doc) /
                            format.doubleProperty(QmRichProperty::FullPointSize);
            }
        });
        return scale;
    };
    bool shrunk = false;
    // Once one shrunk cell is found, the || stops any further walks through cells.
    QmForEachCell(Table, [&](const QTextTableCell& Cell) { shrunk = shrunk || shrunkBy(Cell) > 0; });
    if (!shrunk)
        return false;
    ChangeTableText(
        Table,
        [&](const QTextTableCell& Cell, QTextCharFormat Format) {
            // The ratio comes from rounded sizes (9/11 rather than 0.8 in the example above), so
            // restored paddings follow that ratio. Only sides that were set explicitly are
            // changed.
            const double scale = shrunkBy(Cell);
            if (scale > 0)
                for (const int side : PaddingSides)
                    if (Format.hasProperty(side))
                        Format.setProperty(side, Format.doubleProperty(side) / scale);
            return Format;
        },
        [](const QTextCharFormat& Format) {
            QTextCharFormat result = Format;
            if (Format.hasProperty(QmRichProperty::FullPointSize)) {
                // Clearing the property lets a later shrink record the full size afresh.
                result.setFontPointSize(Format.doubleProperty(QmRichProperty::FullPointSize));
                result.clearProperty(QmRichProperty::FullPointSize);
            }
            return result;
        });
    return true;
}

TQmTextMeasure::TQmTextMeasure(const QTextDocument& Doc, const QPaintDevice* Device)
    : m_doc(Doc), m_device(Device)
{}

TQmTextMeasure::TFont& TQmTextMeasure::Font(int FormatIndex, const QTextCharFormat& Format)
{
    // Formats with the same index are the same format in the document, so one metrics entry serves
    // them all.
    if (TFont* known = m_fonts.value(FormatIndex))
        return *known;
    // Attributes the format leaves unset are taken from the document's default font.
    QFont font = Format.font().resolve(m_doc.defaultFont());
    font.setPointSizeF(QmPointSize(Format, m_doc));
    // Measuring on the layout's paint device gives widths at that device's resolution; without a
    // device, QFontMetricsF falls back to its default.
    QFontMetricsF metrics = m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font);
    // m_owned owns each TFont, which keeps the raw pointers held in m_fonts valid for the lifetime
    // of the measure.
    auto added = std::make_unique<TFont>(TFont{metrics, {}, 0, 0});
    added->Hyphen = metrics.horizontalAdvance(QLatin1Char('-'));
    added->Space = metrics.horizontalAdvance(QLatin1Char(' '));
    TFont* result = added.get();
    m_owned.push_back(std::move(added));
    m_fonts.insert(FormatIndex, result);
    return *result;
}

TQmTextMeasure::TPiece TQmTextMeasure::Piece(TFont& Font, const QString& Text)
{
    const auto known = Font.Pieces.constFind(Text);
    if (known != Font.Pieces.constEnd())
        return *known;
    TPiece piece;
    piece.Width = Font.Metrics.horizontalAdvance(Text);
    for (const QChar ch : Text)
        piece.Letter = std::max(piece.Letter, Font.Metrics.horizontalAdvance(ch));
    Font.Pieces.insert(Text, piece);
    return piece;
}

void TQmTextMeasure::Block(const QTextBlock& Block, TQmColumnNeed& Need)
{
    // The word runs from the last blank, the syllable from the last break of any kind, and the
    // line from the last line end.
    double word = 0;
    double syllable = 0;
    double line = 0;
    const auto endSyllable = [&](double Hyphen) {
        Need.Syllable = std::max(Need.Syllable, syllable + Hyphen);
        syllable = 0;
    };
    const auto endWord = [&] {
        endSyllable(0);
        Need.Word = std::max(Need.Word, word);
        word = 0;
    };
    for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        TFont& font = Font(fragment.charFormatIndex(), fragment.charFormat());
        const QString text = fragment.text();
        qsizetype start = 0;
        // i runs one past the end, so the final piece is measured like the others.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool end = i == text.size();
            const QChar ch = end ? QChar() : text.at(i);
            if (!end && !IsBlank(ch) && ch != QChar::SoftHyphen && ch != QLatin1Char('-'))
                continue;
            if (i > start) {
                const TPiece piece = Piece(font, text.mid(start, i - start));
                word += piece.Width;
                syllable += piece.Width;
                line += piece.Width;
                Need.Letter = std::max(Need.Letter, piece.Letter);
            }
            start = i + 1;
            if (end)
                break;
            // A soft hyphen ends the syllable with a hyphen's width, but adds nothing to the word
            // or the line.
            if (ch == QChar::SoftHyphen) {
                // Drawn only where the line ends.
                endSyllable(font.Hyphen);
            } else if (ch == QLatin1Char('-')) {
                // A hard hyphen stays in the word and the line, and the syllable ends after it.
                word += font.Hyphen;
                syllable += font.Hyphen;
                line += font.Hyphen;
                endSyllable(0);
            } else {
                // A blank ends the word. A line end also records the line and adds it to Text; any
                // other blank counts a space in the line.
                endWord();
                if (EndsLine(ch)) {
                    Need.Line = std::max(Need.Line, line);
                    Need.Text += line;
                    line = 0;
                } else {
                    line += font.Space;
                }
            }
        }
    }
    // The paragraph's end closes its last word and line. Line keeps the widest line over all
    // paragraphs, while Text sums them.
    endWord();
    Need.Line = std::max(Need.Line, line);
    Need.Text += line;
}

TQmTableNeeds TQmTextMeasure::Table(const QTextTable& Table)
{
    const QTextTableFormat tableFormat = Table.format();
    TQmTableNeeds needs;
    needs.Columns.resize(static_cast<size_t>(Table.columns()));
    QmForEachCell(Table, [&](const QTextTableCell& Cell) {
        // Each cell is measured alone and then merged into its column, or kept as a span.
        TQmColumnNeed cellNeed;
        const QTextTableCellFormat format = Cell.format().toTableCellFormat();
        const auto padding = [&](int Side) {
            return format.hasProperty(Side) ? format.doubleProperty(Side)
                                            : tableFormat.cellPadding();
        };
        cellNeed.Padding = padding(QTextFormat::TableCellLeftPadding) +
                           padding(QTextFormat::TableCellRightPadding);
        // Border properties read as 0 when unset, so a cell without borders needs 1.
        cellNeed.Borders = format.doubleProperty(QTextFormat::TableCellLeftBorder) +
                           format.doubleProperty(QTextFormat::TableCellRightBorder) + 1;
        QmForEachCellBlock(Cell, [&](const QTextBlock& Block) { this->Block(Block, cellNeed); });
        // A cell that spans columns is kept whole, for ColumnsOf to spread over the columns it
        // covers.
        if (Cell.columnSpan() != 1) {
            needs.Spans.push_back({Cell.column(), Cell.columnSpan(), cellNeed});
            return;
        }
        TQmColumnNeed& need = needs.Columns[static_cast<size_t>(Cell.column())];
        need.Word = std::max(need.Word, cellNeed.Word);
        need.Syllable = std::max(need.Syllable, cellNeed.Syllable);
        need.Line = std::max(need.Line, cellNeed.Line);
        need.Letter = std::max(need.Letter, cellNeed.Letter);
        // Text adds up over the column's cells, while every other need takes the largest cell's
        // value.
        need.Text += cellNeed.Text;
        need.Padding = std::max(need.Padding, cellNeed.Padding);
        need.Borders = std::max(need.Borders, cellNeed.Borders);
    });
    return needs;
}
