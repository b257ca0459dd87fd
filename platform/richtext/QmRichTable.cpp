/*
 * Keeps a table as a grid of cell records and copies it into a bound QTextTable. Each record holds
 * its spans, the origin of a merge that covers it, a width, a colour, an alignment, borders,
 * paragraph nodes and a dirty mark. Setters reach cells through Readable and Writable, which
 * refuse covered cells; Writable marks the cell and the table dirty. MergeCells moves the text of
 * covered cells into the top left cell and points the covered cells at it. After Bind, Render
 * grows the QTextTable, sets the table and cell formats, applies spans and rewrites only dirty
 * cells' text, then clears the dirty marks.
 */
#include "platform/richtext/QmRichTable.h"

#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichStyles.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// CRLF is tried first, so a Windows break counts as one break rather than two: "a\r\nb" gives
// ["a", "b"]. An empty Text gives one empty string, so callers still get one line.
QStringList SplitLines(const QString& Text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return Text.split(breaks);
}

// Paragraphs without runs (empty lines) count as no text, so a body of empty lines is replaced
// rather than kept when a merge brings text in.
bool HasText(const std::vector<TQmRichNode>& Body)
{
    for (const TQmRichNode& node : Body)
        if (node.IsTable() || !node.Runs.isEmpty())
            return true;
    return false;
}

// Decodes the best-width convention: -50 gives 50 percent, 120 gives a fixed 120, and 0 gives a
// default (variable) length.
QTextLength WidthLength(int Width)
{
    if (Width < 0)
        return QTextLength(QTextLength::PercentageLength, -Width);
    if (Width > 0)
        return QTextLength(QTextLength::FixedLength, Width);
    return QTextLength();
}

} // namespace

TQmRichTable::TQmRichTable(const TQmStyleSheet& Style, int Rows, int Cols) : m_style(Style)
{
    if (Rows < 0 || Cols < 0)
        throw EQmError(QStringLiteral("Таблица с отрицательным числом строк или столбцов"));
    // With columns counted first, AppendRows builds each new row at its full width straight away.
    AppendCols(Cols);
    AppendRows(Rows);
}

void TQmRichTable::AppendRows(int Count)
{
    if (Count <= 0)
        return;
    m_rows += Count;
    // New rows get m_cols fresh cells each; existing rows and their cells stay as they are.
    m_cells.resize(static_cast<size_t>(m_rows), std::vector<TCell>(static_cast<size_t>(m_cols)));
    Changed();
}

void TQmRichTable::AppendCols(int Count)
{
    if (Count <= 0)
        return;
    m_cols += Count;
    // Each existing row grows at its end; with no rows yet only the count changes, and later rows
    // are built at that width.
    for (auto& row : m_cells)
        row.resize(static_cast<size_t>(m_cols));
    Changed();
}

TQmRichTable::TCell& TQmRichTable::Cell(int Row, int Col)
{
    // This is the one bounds check for the accessors that go through Cell; the error names the
    // position and the table's size.
    if (Row < 0 || Row >= m_rows || Col < 0 || Col >= m_cols)
        throw EQmError(QStringLiteral("Нет ячейки (%1, %2) в таблице %3 x %4")
                           .arg(Row)
                           .arg(Col)
                           .arg(m_rows)
                           .arg(m_cols));
    return m_cells[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
}

const TQmRichTable::TCell& TQmRichTable::Cell(int Row, int Col) const
{
    // Reuses the checked non-const overload; nothing is modified through it.
    return const_cast<TQmRichTable*>(this)->Cell(Row, Col);
}

const TQmRichTable::TCell& TQmRichTable::Readable(int Row, int Col) const
{
    const TCell& cell = Cell(Row, Col);
    // A covered cell's own record holds no settings; they live in the origin cell.
    if (cell.OwnerRow >= 0)
        throw EQmError(
            QStringLiteral("Ячейка (%1, %2) входит в объединённую ячейку").arg(Row).arg(Col));
    return cell;
}

TQmRichTable::TCell& TQmRichTable::Writable(int Row, int Col)
{
    // The dirty marks make Render rewrite this cell's format and text, and make NeedsRender report
    // the table.
    TCell& cell = const_cast<TCell&>(Readable(Row, Col));
    cell.Dirty = true;
    Changed();
    return cell;
}

void TQmRichTable::Changed()
{
    m_dirty = true;
}

bool TQmRichTable::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan)
{
    // Empty spans and rectangles reaching past the grid are refused before anything changes.
    if (ColSpan < 1 || RowSpan < 1 || TopRow < 0 || LeftCol < 0 || TopRow + RowSpan > m_rows ||
        LeftCol + ColSpan > m_cols)
        return false;
    const int bottom = TopRow + RowSpan;
    const int right = LeftCol + ColSpan;
    // Every merge met inside the rectangle must lie wholly inside it.
    for (int r = TopRow; r < bottom; ++r) {
        for (int c = LeftCol; c < right; ++c) {
            // A cell outside any merge is its own origin with spans 1x1, so it always passes.
            // Example: merging 2x2 at (0,0) while (1,1) starts a merge reaching row 2 is refused.
            const int originRow = OriginRow(r, c);
            const int originCol = OriginCol(r, c);
            const TCell& origin = Cell(originRow, originCol);
            if (originRow < TopRow || originCol < LeftCol || originRow + origin.RowSpan > bottom ||
                originCol + origin.ColSpan > right)
                return false;
        }
    }
    TCell& target = Cell(TopRow, LeftCol);
    // The same rectangle merged again changes nothing and does not mark the table dirty; a 1x1
    // merge of a plain cell also ends here.
    if (target.RowSpan == RowSpan && target.ColSpan == ColSpan)
        return true;
    for (int r = TopRow; r < bottom; ++r) {
        for (int c = LeftCol; c < right; ++c) {
            if (r == TopRow && c == LeftCol)
                continue;
            TCell& cell = Cell(r, c);
            // Covered cells are skipped because their text already went to their own origin. Cells
            // are visited row by row, left to right, so the moved paragraphs keep reading order;
            // the first text found replaces a target that held only empty lines.
            if (cell.OwnerRow < 0 && HasText(cell.Body)) {
                if (!HasText(target.Body))
                    target.Body.clear();
                for (TQmRichNode& node : cell.Body)
                    target.Body.push_back(std::move(node));
            }
            // Every non-origin cell, including the origin of an inner merge, is reset to a fresh
            // record, losing its width, colour, borders and spans, before pointing at the new
            // origin.
            cell = TCell();
            cell.OwnerRow = TopRow;
            cell.OwnerCol = LeftCol;
        }
    }
    target.RowSpan = RowSpan;
    target.ColSpan = ColSpan;
    target.Dirty = true;
    Changed();
    return true;
}

bool TQmRichTable::IsCovered(int Row, int Col) const
{
    return Cell(Row, Col).OwnerRow >= 0;
}

int TQmRichTable::OriginRow(int Row, int Col) const
{
    const TCell& cell = Cell(Row, Col);
    // OwnerRow alone decides, since MergeCells sets both owner fields together.
    return cell.OwnerRow >= 0 ? cell.OwnerRow : Row;
}

int TQmRichTable::OriginCol(int Row, int Col) const
{
    const TCell& cell = Cell(Row, Col);
    return cell.OwnerRow >= 0 ? cell.OwnerCol : Col;
}

int TQmRichTable::RowSpan(int Row, int Col) const
{
    // Spans are read from the origin, so any cell of a merge reports the whole merge's spans.
    return Cell(OriginRow(Row, Col), OriginCol(Row, Col)).RowSpan;
}

int TQmRichTable::ColSpan(int Row, int Col) const
{
    return Cell(OriginRow(Row, Col), OriginCol(Row, Col)).ColSpan;
}

void TQmRichTable::SetHeadingRowCount(int Count)
{
    // Negative counts are kept as 0.
    m_headingRows = std::max(0, Count);
    Changed();
}

void TQmRichTable::SetHeadingColCount(int Count)
{
    m_headingCols = std::max(0, Count);
    Changed();
}

void TQmRichTable::SetBestWidth(int Width)
{
    // Not clamped: the sign selects percent, pixels or content width, as WidthLength decodes it.
    m_bestWidth = Width;
    Changed();
}

void TQmRichTable::SetLook(const TQmTableLook& Look)
{
    m_look = Look;
    // Every cell is marked dirty because CellFormat takes the cell border width and colour from
    // the look.
    for (auto& row : m_cells)
        for (TCell& cell : row)
            cell.Dirty = true;
    Changed();
}

int TQmRichTable::CellBestWidth(int Row, int Col) const
{
    return Readable(Row, Col).BestWidth;
}

void TQmRichTable::SetCellBestWidth(int Row, int Col, int Width)
{
    Writable(Row, Col).BestWidth = Width;
}

QColor TQmRichTable::CellColor(int Row, int Col) const
{
    return Readable(Row, Col).Color;
}

void TQmRichTable::SetCellColor(int Row, int Col, const QColor& Color)
{
    Writable(Row, Col).Color = Color;
}

TQmCellVAlign TQmRichTable::CellVAlign(int Row, int Col) const
{
    return Readable(Row, Col).VAlign;
}

void TQmRichTable::SetCellVAlign(int Row, int Col, TQmCellVAlign Align)
{
    Writable(Row, Col).VAlign = Align;
}

TQmCellBorders TQmRichTable::CellBorders(int Row, int Col) const
{
    return Readable(Row, Col).Borders;
}

void TQmRichTable::SetCellBorders(int Row, int Col, const TQmCellBorders& Borders)
{
    Writable(Row, Col).Borders = Borders;
}

void TQmRichTable::ClearCell(int Row, int Col)
{
    Writable(Row, Col).Body.clear();
}

void TQmRichTable::AddCellParagraph(int Row, int Col, const QString& Text, int TextStyle,
                                    int ParaStyle)
{
    const QTextCharFormat charFormat = m_style.CharFormat(TextStyle);
    const QTextBlockFormat blockFormat =
        ParaStyle >= 0 ? m_style.BlockFormat(ParaStyle) : QTextBlockFormat();
    TCell& cell = Writable(Row, Col);
    const QStringList lines = SplitLines(Text);
    for (int i = 0; i < lines.size(); ++i) {
        if (cell.Body.empty() || i > 0 || ParaStyle >= 0) {
            // A fresh cell's empty line is taken over; otherwise a new
            // paragraph starts.
            TQmRichNode node;
            if (ParaStyle >= 0)
                node.Block = blockFormat;
            else if (!cell.Body.empty())
                node.Block = cell.Body.back().Block;
            node.BlockChar = charFormat;
            cell.Body.push_back(node);
        } else if (cell.Body.back().Runs.isEmpty()) {
            // An empty paragraph that is continued takes the look of the text
            // written into it, also for its empty line.
            cell.Body.back().BlockChar = charFormat;
        }
        // An empty line leaves its paragraph without runs instead of adding an empty run.
        if (!lines.at(i).isEmpty())
            cell.Body.back().Runs.append(TQmRichRun{lines.at(i), charFormat, QString()});
    }
}

void TQmRichTable::SetCellParaStyle(int Row, int Col, int ParaStyle)
{
    const QTextBlockFormat blockFormat = m_style.BlockFormat(ParaStyle);
    TCell& cell = Writable(Row, Col);
    // A fresh cell gets an explicit empty paragraph so the block format has a node to live in.
    if (cell.Body.empty()) {
        TQmRichNode node;
        node.Block = blockFormat;
        cell.Body.push_back(node);
    } else {
        cell.Body.front().Block = blockFormat;
    }
}

int TQmRichTable::CellParagraphCount(int Row, int Col) const
{
    const TCell& cell = Readable(Row, Col);
    // An empty body still counts as the one fresh line.
    return cell.Body.empty() ? 1 : static_cast<int>(cell.Body.size());
}

QString TQmRichTable::CellText(int Row, int Col) const
{
    QStringList lines;
    for (const TQmRichNode& node : Readable(Row, Col).Body) {
        QString line;
        for (const TQmRichRun& run : node.Runs)
            line += run.Text;
        lines.append(line);
    }
    // A fresh cell gives an empty string; run formats are dropped and only their text is joined.
    return lines.join(QLatin1Char('\n'));
}

QTextTableFormat TQmRichTable::TableFormat() const
{
    QTextTableFormat format;
    format.setColumns(m_cols);
    format.setHeaderRowCount(m_headingRows);
    if (m_headingCols > 0)
        format.setProperty(QmRichProperty::HeadingColumns, m_headingCols);
    format.setWidth(WidthLength(m_bestWidth));
    format.setBorder(m_look.BorderWidth);
    format.setBorderBrush(m_look.BorderColor);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(m_look.CellPadding);
    // A negative spacing is drawn as collapsed borders with no gap between cells.
    if (m_look.CellSpacing < 0) {
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
    } else {
        format.setCellSpacing(m_look.CellSpacing);
    }
    if (m_look.Color.isValid())
        format.setBackground(m_look.Color);

    QList<QTextLength> widths;
    // Example: a column whose cells ask for 100, -20 and 150 gets 20 percent; with 100 and 150
    // only it gets a fixed 150; with all 0 it stays variable.
    for (int c = 0; c < m_cols; ++c) {
        int percent = 0;
        int pixels = 0;
        for (int r = 0; r < m_rows; ++r) {
            const TCell& cell = m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Covered cells and cells spanning several columns are skipped; a merge spanning only
            // rows still counts for its column.
            if (cell.OwnerRow >= 0 || cell.ColSpan != 1)
                continue;
            if (cell.BestWidth < 0)
                percent = std::max(percent, -cell.BestWidth);
            else
                pixels = std::max(pixels, cell.BestWidth);
        }
        widths.append(WidthLength(percent > 0 ? -percent : pixels));
    }
    format.setColumnWidthConstraints(widths);
    return format;
}

QTextTableCellFormat TQmRichTable::CellFormat(const TCell& Cell) const
{
    QTextTableCellFormat format;
    // An empty cell's line is as high as the style of its first paragraph.
    if (!Cell.Body.empty())
        format.merge(Cell.Body.front().BlockChar);
    if (Cell.Color.isValid())
        format.setBackground(Cell.Color);
    switch (Cell.VAlign) {
    case TQmCellVAlign::Top:
        format.setVerticalAlignment(QTextCharFormat::AlignTop);
        break;
    case TQmCellVAlign::Middle:
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        break;
    case TQmCellVAlign::Bottom:
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        break;
    case TQmCellVAlign::Default:
        break;
    }
    const double width = m_look.CellBorderWidth;
    const QBrush brush(m_look.CellBorderColor);
    // Each side is drawn at the look's cell border width or not at all.
    format.setLeftBorder(Cell.Borders.Left ? width : 0);
    format.setTopBorder(Cell.Borders.Top ? width : 0);
    format.setRightBorder(Cell.Borders.Right ? width : 0);
    format.setBottomBorder(Cell.Borders.Bottom ? width : 0);
    format.setBorderBrush(brush);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    if (Cell.BestWidth != 0)
        format.setProperty(QmRichProperty::CellBestWidth, Cell.BestWidth);
    return format;
}

void TQmRichTable::Bind(QTextTable* Table)
{
    m_table = Table;
    // Everything is marked dirty so the first Render writes every cell into the new QTextTable.
    for (auto& row : m_cells)
        for (TCell& cell : row)
            cell.Dirty = true;
    m_dirty = true;
}

void TQmRichTable::Render()
{
    QTextTable* table = m_table;
    // Nothing to do before Bind, or once QPointer has cleared a deleted table.
    if (!table)
        return;
    // The QTextTable is only grown, never shrunk, to the builder's size.
    if (table->rows() < m_rows)
        table->appendRows(m_rows - table->rows());
    if (table->columns() < m_cols)
        table->appendColumns(m_cols - table->columns());
    table->setFormat(TableFormat());

    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const TCell& cell = m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell.OwnerRow >= 0 || !cell.Dirty)
                continue;
            const QTextTableCell qtCell = table->cellAt(r, c);
            QTextTableCellFormat format = CellFormat(cell);
            // Keep the spans Qt already has; merging below sets new ones.
            format.setTableCellRowSpan(qtCell.rowSpan());
            format.setTableCellColumnSpan(qtCell.columnSpan());
            table->cellAt(r, c).setFormat(format);
        }
    }
    // Merges are applied after the formats, and only where Qt's spans at the origin differ from
    // the builder's.
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const TCell& cell = m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell.OwnerRow >= 0 || (cell.RowSpan == 1 && cell.ColSpan == 1))
                continue;
            const QTextTableCell qtCell = table->cellAt(r, c);
            if (qtCell.rowSpan() != cell.RowSpan || qtCell.columnSpan() != cell.ColSpan)
                table->mergeCells(r, c, cell.RowSpan, cell.ColSpan);
        }
    }
    static const TQmRichContent noContent;
    // One writer serves every cell; it gets an empty content object of its own.
    TQmRichWriter writer(*table->document(), noContent);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            TCell& cell = m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell.OwnerRow >= 0 || !cell.Dirty)
                continue;
            const QTextTableCell qtCell = table->cellAt(r, c);
            QTextCursor cursor = qtCell.firstCursorPosition();
            // The cell's whole content is selected and removed, and its block format reset, so
            // Body is written into an empty cell.
            cursor.setPosition(qtCell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setBlockFormat(QTextBlockFormat());
            writer.Write(cursor, cell.Body, true, true);
            cell.Dirty = false;
            QmBusyTick();
        }
    }
    // Cleared only after every dirty cell was rewritten.
    m_dirty = false;
}
