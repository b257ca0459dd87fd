/*
 * Finds which cells a cursor covers in a table and changes their vertical alignment, their borders
 * and their splitting. SelectedCells fills a TQmCellRange from the cursor; the other functions
 * take that range and go through ForEachCell, which visits each cell once even where a merged cell
 * covers several grid slots. Border actions map the enum's four sides to cell border properties by
 * their position in the enum, so Left, Top, Right and Bottom must stay first and in that order.
 */
#include "reports/editor/uQmRVETableOps.h"

#include <QSet>
#include <QTextTable>

namespace {

bool HasBorder(const QTextTableCellFormat& Format, int Property)
{
    // A border counts as shown only with a width above 0, and an unset width counts as no border.
    return Format.hasProperty(Property) && Format.doubleProperty(Property) > 0;
}

constexpr int SideProperties[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                  QTextFormat::TableCellRightBorder,
                                  QTextFormat::TableCellBottomBorder};

// The border properties a border action looks at.
QList<int> PropertiesOf(TQmCellBorder Border)
{
    switch (Border) {
    case TQmCellBorder::All:
    case TQmCellBorder::None:
        return {std::begin(SideProperties), std::end(SideProperties)};
    default:
        // Left to Bottom index SideProperties directly by their enum value.
        return {SideProperties[static_cast<int>(Border)]};
    }
}

} // namespace

bool SelectedCells(const QTextCursor& Cursor, TQmCellRange& Range)
{
    QTextTable* table = Cursor.currentTable();
    if (!table)
        return false;
    Range.Table = table;
    // A selection of several cells gives its grid rectangle; a zero-sized rectangle counts as no
    // cells.
    if (Cursor.hasComplexSelection()) {
        Cursor.selectedTableCells(&Range.Row, &Range.Rows, &Range.Col, &Range.Cols);
        return Range.Rows > 0 && Range.Cols > 0;
    }
    // A caret or text selection inside one cell takes that cell's spans, so a merged cell covers
    // all its grid slots.
    const QTextTableCell cell = table->cellAt(Cursor);
    Range.Row = cell.row();
    Range.Col = cell.column();
    Range.Rows = cell.rowSpan();
    Range.Cols = cell.columnSpan();
    return true;
}

void ForEachCell(const TQmCellRange& Range, const std::function<void(QTextTableCell&)>& Fn)
{
    QSet<int> seen;
    for (int r = Range.Row; r < Range.Row + Range.Rows; ++r)
        for (int c = Range.Col; c < Range.Col + Range.Cols; ++c) {
            QTextTableCell cell = Range.Table->cellAt(r, c);
            // Every slot of a merged cell returns the same cell, identified by its first position,
            // so Fn runs once per cell. Slots beyond the table give invalid cells and are skipped.
            if (!cell.isValid() || seen.contains(cell.firstPosition()))
                continue;
            seen.insert(cell.firstPosition());
            Fn(cell);
        }
}

void SetCellsVAlign(const TQmCellRange& Range, QTextCharFormat::VerticalAlignment Align)
{
    ForEachCell(Range, [Align](QTextTableCell& Cell) {
        QTextTableCellFormat format = Cell.format().toTableCellFormat();
        // AlignNormal removes the property rather than storing it, so the cell falls back to the
        // default.
        if (Align == QTextCharFormat::AlignNormal)
            format.clearProperty(QTextFormat::TextVerticalAlignment);
        else
            format.setVerticalAlignment(Align);
        Cell.setFormat(format);
    });
}

bool CellsHaveBorder(const TQmCellRange& Range, TQmCellBorder Border)
{
    bool all = true;
    bool none = true;
    ForEachCell(Range, [&](QTextTableCell& Cell) {
        const QTextTableCellFormat format = Cell.format().toTableCellFormat();
        for (const int property : PropertiesOf(Border)) {
            const bool has = HasBorder(format, property);
            all = all && has;
            none = none && !has;
        }
    });
    // All and None check all four sides, so a range where one cell shows only its left border is
    // neither all nor none.
    return Border == TQmCellBorder::None ? none : all;
}

void SwitchCellBorder(const TQmCellRange& Range, TQmCellBorder Border)
{
    // A side is turned off only when every cell shows it, so a mixed range is turned on first.
    const bool show = Border == TQmCellBorder::All ||
                      (Border != TQmCellBorder::None && !CellsHaveBorder(Range, Border));
    ForEachCell(Range, [&](QTextTableCell& Cell) {
        QTextTableCellFormat format = Cell.format().toTableCellFormat();
        for (const int property : PropertiesOf(Border))
            format.setProperty(property, show ? 1.0 : 0.0);
        if (show) {
            // Style and brush are added only when a border is being shown and the left side has
            // none. The setters apply to all four sides, while hidden borders keep their width of
            // 0.
            if (!format.hasProperty(QTextFormat::TableCellLeftBorderStyle))
                format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            if (!format.hasProperty(QTextFormat::TableCellLeftBorderBrush))
                format.setBorderBrush(QColor(Qt::black));
        }
        Cell.setFormat(format);
    });
}

bool SplitCell(QTextTable* Table, int Row, int Col, int Cols, int Rows)
{
    const QTextTableCell cell = Table->cellAt(Row, Col);
    if (!cell.isValid())
        return false;
    Row = cell.row();
    Col = cell.column();
    // A merged cell is split back into single cells, and Cols and Rows are ignored.
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1) {
        Table->splitCell(Row, Col, 1, 1);
        return true;
    }
    // A size of 1 x 1 or less would change nothing.
    if (Cols < 1 || Rows < 1 || (Cols == 1 && Rows == 1))
        return false;
    if (Cols > 1) {
        // For example, splitting the cell at column 2 into 3 columns inserts new columns 3 and 4
        // after it.
        Table->insertColumns(Col + 1, Cols - 1);
        // Every other row's cell spans the new columns, so only this cell
        // looks split.
        for (int r = 0; r < Table->rows(); ++r) {
            const QTextTableCell other = Table->cellAt(r, Col);
            if (r == Row || other.row() != r)
                continue;
            const int lastCol = other.column() + other.columnSpan() - 1;
            // With Col 2 and Cols 3, a cell of another row ending at column 2 is merged from its
            // first column through column 4. Slots covered by a row span from above are skipped
            // through the other.row() check.
            if (lastCol < Col + Cols - 1)
                Table->mergeCells(r, other.column(), other.rowSpan(), Col + Cols - other.column());
        }
    }
    if (Rows > 1) {
        Table->insertRows(Row + 1, Rows - 1);
        for (int c = 0; c < Table->columns(); ++c) {
            const QTextTableCell other = Table->cellAt(Row, c);
            // Mirrors the column case for the new rows. The split cell's own columns,
            // Col..Col+Cols-1, are left unmerged so that they hold the new cells.
            if ((c >= Col && c < Col + Cols) || other.column() != c)
                continue;
            const int lastRow = other.row() + other.rowSpan() - 1;
            if (lastRow < Row + Rows - 1)
                Table->mergeCells(other.row(), c, Row + Rows - other.row(), other.columnSpan());
        }
    }
    return true;
}
