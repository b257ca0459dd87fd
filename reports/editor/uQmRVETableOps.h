#pragma once

// What the table actions do to a table, without a window: the cells a
// cursor selects, their vertical alignment and borders, and the split of a
// cell. The caller opens the edit block that makes a change one undo step.

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTableCell>
#include <functional>

class QTextTable;

// The cells Cursor selects: its selected cells, or the one the caret is in
// (Rows and Cols 1); false outside a table.
struct TQmCellRange
{
    QTextTable* Table = nullptr;
    int Row = 0;
    int Col = 0;
    int Rows = 0;
    int Cols = 0;
};
bool SelectedCells(const QTextCursor& Cursor, TQmCellRange& Range);
// Calls Fn with each cell of Range (each merged cell once).
void ForEachCell(const TQmCellRange& Range, const std::function<void(QTextTableCell&)>& Fn);

// Vertical alignment of the cells' contents; AlignNormal clears it (the
// table's default).
void SetCellsVAlign(const TQmCellRange& Range, QTextCharFormat::VerticalAlignment Align);

// The cell borders the border actions switch.
enum class TQmCellBorder
{
    Left,
    Top,
    Right,
    Bottom,
    All,
    None
};
// Whether every cell of Range shows that border (All: all four; None: none).
bool CellsHaveBorder(const TQmCellRange& Range, TQmCellBorder Border);
// Left ... Bottom switch the border (on unless every cell shows it); All
// shows all four, None hides all four.
void SwitchCellBorder(const TQmCellRange& Range, TQmCellBorder Border);

// Splits the cell at Row, Col: a merged cell into its single cells; a single
// cell into Cols columns and Rows rows, inserting them and merging the other
// rows' and columns' cells across them. False when nothing was split.
bool SplitCell(QTextTable* Table, int Row, int Col, int Cols, int Rows);
