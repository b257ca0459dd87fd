#pragma once

// The table builder of a rich-text document. A table is built as data first:
// it may have 0 rows or columns, grows by appending rows and columns at the
// end, merges rectangles of cells, and gives each cell a best width, a colour,
// a vertical alignment, visible borders and lines of text in numbered styles.
// Inserting it into its document turns it into a QTextTable; later changes to
// the builder reach that QTextTable the next time the document is used.

#include "platform/richtext/QmRichContent.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTextTable>
#include <vector>

class TQmStyleSheet;

enum class TQmCellVAlign
{
    Top = 0,
    Middle = 1,
    Bottom = 2,
    Default = 3
};

struct TQmCellBorders
{
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
};

// How the table and its grid are drawn. A negative cell spacing draws the
// borders of neighbouring cells as one line.
struct TQmTableLook
{
    double BorderWidth = 1;
    QColor BorderColor = QColor(0, 0, 0);
    double CellBorderWidth = 1;
    QColor CellBorderColor = QColor(0, 0, 0);
    double CellSpacing = -1;
    double CellPadding = 2;
    QColor Color; // the table's background; invalid: none
};

class TQmRichTable
{
public:
    // Tables are made by TQmRichDocument::CreateTable.
    TQmRichTable(const TQmStyleSheet& Style, int Rows, int Cols);

    // The style sheet of the document the table belongs to.
    const TQmStyleSheet& StyleSheet() const { return m_style; }

    int RowCount() const { return m_rows; }
    int ColCount() const { return m_cols; }
    void AppendRows(int Count = 1);
    void AppendCols(int Count = 1);

    // Merges the rectangle of ColSpan x RowSpan cells whose top left cell is
    // (TopRow, LeftCol). Refused (false, nothing changes) when the rectangle
    // leaves the table or cuts through an earlier merge; a merge lying wholly
    // inside it becomes part of it. The text of the merged cells is kept, in
    // reading order, in the top left cell.
    bool MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan);
    // Whether (Row, Col) lies inside a merge without being its top left cell.
    bool IsCovered(int Row, int Col) const;
    // The top left cell of the merge that covers (Row, Col), or the cell itself.
    int OriginRow(int Row, int Col) const;
    int OriginCol(int Row, int Col) const;
    int RowSpan(int Row, int Col) const;
    int ColSpan(int Row, int Col) const;

    int HeadingRowCount() const { return m_headingRows; }
    void SetHeadingRowCount(int Count);
    // The leading columns that head the rows (a child's number and name):
    // a table too wide for the paper is printed in parts of its columns,
    // each part beginning with these.
    int HeadingColCount() const { return m_headingCols; }
    void SetHeadingColCount(int Count);
    // 0: as wide as the content needs; negative: percent of the text width;
    // positive: pixels.
    int BestWidth() const { return m_bestWidth; }
    void SetBestWidth(int Width);
    const TQmTableLook& Look() const { return m_look; }
    void SetLook(const TQmTableLook& Look);

    // Cells: (Row, Col) names a cell that is not covered by a merge; anything
    // else is an EQmError. A column takes the widest best width its single
    // cells ask for (a percentage of the table width wins over pixels).
    int CellBestWidth(int Row, int Col) const;
    void SetCellBestWidth(int Row, int Col, int Width);
    QColor CellColor(int Row, int Col) const;
    void SetCellColor(int Row, int Col, const QColor& Color);
    TQmCellVAlign CellVAlign(int Row, int Col) const;
    void SetCellVAlign(int Row, int Col, TQmCellVAlign Align);
    TQmCellBorders CellBorders(int Row, int Col) const;
    void SetCellBorders(int Row, int Col, const TQmCellBorders& Borders);

    // The text of a cell: a fresh cell holds one empty line that the first
    // paragraph takes over. ParaStyle -1 continues the last paragraph; line
    // breaks in Text start further paragraphs of the same paragraph style.
    void ClearCell(int Row, int Col);
    void AddCellParagraph(int Row, int Col, const QString& Text, int TextStyle, int ParaStyle);
    // Gives the first paragraph of a cell (a fresh cell's empty line) the
    // paragraph style ParaStyle; the text in it stays as it is.
    void SetCellParaStyle(int Row, int Col, int ParaStyle);
    int CellParagraphCount(int Row, int Col) const;
    // The plain text of a cell, paragraphs separated by "\n".
    QString CellText(int Row, int Col) const;

    // The QTextTable this builder became, or nullptr before insertion (and
    // after the table left the document or was split).
    QTextTable* Inserted() const { return m_table; }

private:
    friend class TQmRichDocument;

    struct TCell
    {
        int OwnerRow = -1; // the top left cell of the covering merge; -1 when none
        int OwnerCol = -1;
        int RowSpan = 1;
        int ColSpan = 1;
        int BestWidth = 0;
        QColor Color;
        TQmCellVAlign VAlign = TQmCellVAlign::Default;
        TQmCellBorders Borders;
        std::vector<TQmRichNode> Body; // empty: the fresh empty line
        bool Dirty = true;
    };

    TCell& Cell(int Row, int Col);
    const TCell& Cell(int Row, int Col) const;
    TCell& Writable(int Row, int Col);
    const TCell& Readable(int Row, int Col) const;
    void Changed();

    QTextTableFormat TableFormat() const;
    QTextTableCellFormat CellFormat(const TCell& Cell) const;

    // Called by the document: binds the builder to the QTextTable it
    // inserted, brings changes into it, and lets go of it.
    void Bind(QTextTable* Table);
    bool NeedsRender() const { return m_table && m_dirty; }
    void Render();
    void Detach() { m_table = nullptr; }

    const TQmStyleSheet& m_style;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<std::vector<TCell>> m_cells; // [row][col]
    int m_headingRows = 0;
    int m_headingCols = 0;
    int m_bestWidth = 0;
    TQmTableLook m_look;
    QPointer<QTextTable> m_table;
    bool m_dirty = true;
};

// Fits the tables of Doc's top level to Width, the width the document gives
// its top-level content (its text width without the root frame's margins).
// A table whose columns ask for more than that is narrowed in proportion:
// its fixed column widths become shares of the table's width (percentages,
// so that it fits whatever width it is later laid out in), a share kept for
// each column without a width of its own as large as the mean fixed width; a
// table whose own fixed width is more than Width takes the full width. The
// text of a table too wide even with one letter to a line shrinks, as far as
// its words need to fit whole (to no less than 60 % of its size), or as far
// as its letters need. Other tables are left as they are; the layout wraps
// their text to fit, breaking words it must. Fonts are measured on the
// paint device of Doc's layout. Returns how many tables changed.
int QmFitTablesToWidth(QTextDocument& Doc, double Width);

// Fits the tables of Doc's top level to Width for paper (pages, PDF), their
// text first given back the size it had before QmFitTablesToWidth shrank it.
// A table whose text the layout would break inside words is given column widths by
// its content: each column at least as wide as its widest word, the room left
// going to the columns whose text wants more, in proportion. A table whose
// words do not fit whole at full size gets smaller text, down to 80 % of its
// size; a table wider than that is printed in parts of its columns, as a
// spreadsheet is: each part begins with the columns that head the rows
// (QmRichProperty::HeadingColumns), repeats the heading rows, keeps the text
// size and starts a page; the parts follow in reading order. A table that
// cannot be parted (too few columns) shrinks as far as its words need, to
// 60 % of its size, and below that as far as its syllables (the pieces
// between soft hyphens) need. Fonts are measured on the paint device of
// Doc's layout. Returns how many tables changed.
int QmFitTablesToPage(QTextDocument& Doc, double Width);

// Calls Visit(QTextTable&) with every table in Frame at any depth, each
// before the tables in its cells.
template <typename TVisit> void QmForEachTable(QTextFrame& Frame, TVisit&& Visit)
{
    for (QTextFrame* child : Frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            Visit(*table);
        QmForEachTable(*child, Visit);
    }
}

// Calls Visit(QTextTableCell&) with every cell of Table from row FromRow on,
// row by row, each once at its own row and column (not again where a merge
// covers the grid).
template <typename TVisit>
void QmForEachCell(const QTextTable& Table, TVisit&& Visit, int FromRow = 0)
{
    for (int row = FromRow; row < Table.rows(); ++row)
        for (int col = 0; col < Table.columns(); ++col) {
            QTextTableCell cell = Table.cellAt(row, col);
            if (cell.row() == row && cell.column() == col)
                Visit(cell);
        }
}

// Calls Visit(const QTextBlock&) with the paragraphs of Cell itself, in
// order; those of tables inside it are not visited.
template <typename TVisit> void QmForEachCellBlock(const QTextTableCell& Cell, TVisit&& Visit)
{
    for (QTextFrame::iterator it = Cell.begin(); !it.atEnd(); ++it)
        if (const QTextBlock block = it.currentBlock(); block.isValid())
            Visit(block);
}
