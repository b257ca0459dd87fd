// The table actions that work on rows, columns and cells: inserting and
// deleting them, selecting them, their vertical alignment and borders,
// splitting and merging cells, the grid lines and the table's properties.

#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/dialogs/ufRVETable.h"
#include "reports/editor/uQmRVETableOps.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QActionGroup>
#include <QTextTable>

namespace {

// One entry of the tables below: the action's object name, its UTF-8 caption and hint, and its
// il16 image index, where -1 means no image.
struct TCellItem
{
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Image;
};

// The entries pair by index with VAlignValues, and the loop in CreateCellActions makes the actions
// in this order.
const TCellItem VAligns[] = {
    {"rvActionTableCellVAlignTop1", "По &верхнему краю", "Содержимое ячеек по верхнему краю", 40},
    {"rvActionTableCellVAlignMiddle1", "По &центру", "Содержимое ячеек по центру", 41},
    {"rvActionTableCellVAlignBottom1", "По &нижнему краю", "Содержимое ячеек по нижнему краю", 42},
    {"rvActionTableCellVAlignDefault1", "По &умолчанию", "Выравнивание ячеек как у таблицы", -1},
};
// UpdateCellActions compares these values, by index, with the alignment of the range's first cell.
// AlignNormal is also what VAlignOf gives for a cell with no alignment set, which is what checks
// the default action.
const QTextCharFormat::VerticalAlignment VAlignValues[] = {
    QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom,
    QTextCharFormat::AlignNormal};

// Each index i is cast to TQmCellBorder, so position i here is the border value i. Only the first
// four become checkable.
const TCellItem Borders[] = {
    {"rvActionTableCellLeftBorder1", "&Левая граница", "Левая граница ячеек", 43},
    {"rvActionTableCellTopBorder1", "&Верхняя граница", "Верхняя граница ячеек", 44},
    {"rvActionTableCellRightBorder1", "&Правая граница", "Правая граница ячеек", 45},
    {"rvActionTableCellBottomBorder1", "&Нижняя граница", "Нижняя граница ячеек", 46},
    {"rvActionTableCellAllBorders1", "&Все границы", "Все границы ячеек", 47},
    {"rvActionTableCellNoBorders1", "&Без границ", "Убрать границы ячеек", 48},
};

// The vertical alignment of a cell's contents; AlignNormal when none is set.
QTextCharFormat::VerticalAlignment VAlignOf(const QTextTableCell& Cell)
{
    // hasProperty separates an alignment that was actually set from an absent one, so a cell
    // without the property reports AlignNormal.
    const QTextTableCellFormat format = Cell.format().toTableCellFormat();
    return format.hasProperty(QTextFormat::TextVerticalAlignment) ? format.verticalAlignment()
                                                                  : QTextCharFormat::AlignNormal;
}

} // namespace

void TdmQmRvActions::CreateCellActions()
{
    // Runs Change on the cells the caret or the selection holds.
    const auto onCells = [this](std::function<void(TQmCellRange&, QTextCursor&)> Change) {
        return [this, Change] {
            // EditSelection makes the change one undo step. When SelectedCells finds no cells,
            // Change does not run and the document stays as it was.
            EditSelection([&](QTextCursor& C) {
                TQmCellRange range;
                if (SelectedCells(C, range))
                    Change(range, C);
            });
        };
    };
    rvActionTableInsertColLeft1 =
        NewAction("rvActionTableInsertColLeft1", QStringLiteral("Вставить столбец с&лева"),
                  QStringLiteral("Вставить столбец слева от текущего"), 49, QKeySequence(),
                  onCells([](TQmCellRange& R, QTextCursor&) { R.Table->insertColumns(R.Col, 1); }));
    // R.Col + R.Cols is the column just after the selection. For example, with columns 1 and 2
    // selected (Col 1, Cols 2), the new column goes in at index 3.
    rvActionTableInsertColRight1 = NewAction(
        "rvActionTableInsertColRight1", QStringLiteral("Вставить столбец с&права"),
        QStringLiteral("Вставить столбец справа от текущего"), 50, QKeySequence(),
        onCells([](TQmCellRange& R, QTextCursor&) { R.Table->insertColumns(R.Col + R.Cols, 1); }));
    rvActionTableInsertRowsAbove1 =
        NewAction("rvActionTableInsertRowsAbove1", QStringLiteral("Вставить строку &выше"),
                  QStringLiteral("Вставить строку над текущей"), 51, QKeySequence(),
                  onCells([](TQmCellRange& R, QTextCursor&) { R.Table->insertRows(R.Row, 1); }));
    rvActionTableInsertRowsBelow1 = NewAction(
        "rvActionTableInsertRowsBelow1", QStringLiteral("Вставить строку &ниже"),
        QStringLiteral("Вставить строку под текущей"), 52, QKeySequence(),
        onCells([](TQmCellRange& R, QTextCursor&) { R.Table->insertRows(R.Row + R.Rows, 1); }));
    rvActionTableDeleteRows1 = NewAction(
        "rvActionTableDeleteRows1", QStringLiteral("Удалить &строки"),
        QStringLiteral("Удалить выделенные строки таблицы"), 53, QKeySequence(),
        onCells([](TQmCellRange& R, QTextCursor&) { R.Table->removeRows(R.Row, R.Rows); }));
    rvActionTableDeleteCols1 = NewAction(
        "rvActionTableDeleteCols1", QStringLiteral("Удалить с&толбцы"),
        QStringLiteral("Удалить выделенные столбцы таблицы"), 54, QKeySequence(),
        onCells([](TQmCellRange& R, QTextCursor&) { R.Table->removeColumns(R.Col, R.Cols); }));
    rvActionTableDeleteTable1 = NewAction(
        "rvActionTableDeleteTable1", QStringLiteral("&Удалить таблицу"),
        QStringLiteral("Удалить таблицу целиком"), 55, QKeySequence(),
        onCells([](TQmCellRange& R, QTextCursor&) { R.Table->removeRows(0, R.Table->rows()); }));
    // Selections of cells, made on the editor's cursor.
    const auto selector = [this](std::function<void(TQmCellRange&)> Widen) {
        return [this, Widen] {
            if (!m_editor)
                return;
            QTextCursor cursor = m_editor->textCursor();
            TQmCellRange range;
            if (!SelectedCells(cursor, range))
                return;
            // Widen turns the cells found into the range to select. The cursor is then anchored at
            // the start of the range's first cell and moved to the end of its last cell.
            Widen(range);
            cursor.setPosition(range.Table->cellAt(range.Row, range.Col).firstPosition());
            // Example: with the caret in cell (2,1) of a 3x3 table, the select-columns action sets
            // Row 0 and Rows 3, so the selection runs from cell (0,1) to the end of cell (2,1).
            cursor.setPosition(
                range.Table->cellAt(range.Row + range.Rows - 1, range.Col + range.Cols - 1)
                    .lastPosition(),
                QTextCursor::KeepAnchor);
            // Only the selection changes, not the document, so unlike onCells this makes no undo
            // step.
            m_editor->setTextCursor(cursor);
        };
    };
    rvActionTableSelectTable1 = NewAction(
        "rvActionTableSelectTable1", QStringLiteral("&Таблицу"), QStringLiteral("Выделить таблицу"),
        -1, QKeySequence(Qt::ALT | Qt::Key_Clear), selector([](TQmCellRange& R) {
            R.Row = R.Col = 0;
            R.Rows = R.Table->rows();
            R.Cols = R.Table->columns();
        }));
    rvActionTableSelectCols1 = NewAction("rvActionTableSelectCols1", QStringLiteral("&Столбцы"),
                                         QStringLiteral("Выделить столбцы"), -1, QKeySequence(),
                                         selector([](TQmCellRange& R) {
                                             R.Row = 0;
                                             R.Rows = R.Table->rows();
                                         }));
    rvActionTableSelectRows1 = NewAction("rvActionTableSelectRows1", QStringLiteral("С&троки"),
                                         QStringLiteral("Выделить строки"), -1, QKeySequence(),
                                         selector([](TQmCellRange& R) {
                                             R.Col = 0;
                                             R.Cols = R.Table->columns();
                                         }));
    rvActionTableSelectCell1 = NewAction("rvActionTableSelectCell1", QStringLiteral("&Ячейку"),
                                         QStringLiteral("Выделить ячейку"), -1, QKeySequence(),
                                         selector([](TQmCellRange&) {}));

    // The group makes the alignment actions exclusive when one is checked from a menu;
    // UpdateCellActions sets the checked one from the cell.
    auto* valigns = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        const QTextCharFormat::VerticalAlignment align = VAlignValues[i];
        QAction* action = NewAction(
            VAligns[i].Name, QString::fromUtf8(VAligns[i].Caption),
            QString::fromUtf8(VAligns[i].Hint), VAligns[i].Image, QKeySequence(),
            onCells([align](TQmCellRange& R, QTextCursor&) { SetCellsVAlign(R, align); }));
        action->setCheckable(true);
        valigns->addAction(action);
        CellVAlignActions.append(action);
    }
    for (int i = 0; i < 6; ++i) {
        const auto border = static_cast<TQmCellBorder>(i);
        QAction* action = NewAction(
            Borders[i].Name, QString::fromUtf8(Borders[i].Caption),
            QString::fromUtf8(Borders[i].Hint), Borders[i].Image, QKeySequence(),
            onCells([border](TQmCellRange& R, QTextCursor&) { SwitchCellBorder(R, border); }));
        // Only the four single borders are checkable. Their checked mark shows CellsHaveBorder for
        // the selection, while the all and none actions have no on or off state.
        action->setCheckable(i < 4);
        CellBorderActions.append(action);
    }
    rvActionTableSplitCells1 =
        NewAction("rvActionTableSplitCells1", QStringLiteral("Ра&збить ячейки..."),
                  QStringLiteral("Разбить ячейку на несколько"), 56, QKeySequence(), [this] {
                      if (!Editable())
                          return;
                      TQmCellRange range;
                      if (!SelectedCells(m_editor->textCursor(), range))
                          return;
                      const QTextTableCell cell = range.Table->cellAt(range.Row, range.Col);
                      // These starting values are what the dialog receives, and they reach
                      // SplitCell unchanged for a merged cell, which skips the dialog.
                      int cols = 2;
                      int rows = 1;
                      // A merged cell splits into its single cells without asking.
                      if (cell.rowSpan() == 1 && cell.columnSpan() == 1 &&
                          !TfRVESplitCells::Execute(m_editor, cols, rows))
                          return;
                      // range and the dialog's counts are captured by reference. The split runs as
                      // one undo step, and the cursor EditSelection passes in is not used here.
                      EditSelection([&](QTextCursor&) {
                          SplitCell(range.Table, range.Row, range.Col, cols, rows);
                      });
                  });
    rvActionTableMergeCells1 =
        NewAction("rvActionTableMergeCells1", QStringLiteral("&Объединить ячейки"),
                  QStringLiteral("Объединить выделенные ячейки"), 57, QKeySequence(),
                  onCells([](TQmCellRange& R, QTextCursor& C) {
                      // mergeCells merges the cells covered by C's selection.
                      R.Table->mergeCells(C);
                      // The caret goes into the merged cell, selecting nothing, so
                      // what is typed next does not replace the cells' text.
                      C = R.Table->cellAt(R.Row, R.Col).lastCursorPosition();
                  }));
    rvActionTableGrid1 =
        NewAction("rvActionTableGrid1", QStringLiteral("&Линии сетки"),
                  QStringLiteral("Показать пунктиром ячейки без границ (не печатаются)"), 58,
                  QKeySequence(), [this] {
                      // The grid is a setting of the editor rather than the document. It makes no
                      // undo step, works in a read-only editor, and UpdateActions refreshes its
                      // checked mark afterwards.
                      if (m_editor)
                          m_editor->SetShowGrid(!m_editor->ShowGrid());
                      UpdateActions();
                  });
    rvActionTableGrid1->setCheckable(true);
    rvActionTableProperties1 = NewAction(
        "rvActionTableProperties1", QStringLiteral("&Свойства таблицы..."),
        QStringLiteral("Рамка, поля ячеек, ширина и цвет таблицы"), 59, QKeySequence(), [this] {
            if (!Editable())
                return;
            // Only the table at the caret is affected. The dialog edits a copy of its format,
            // which is applied as one undo step only when Execute returns true.
            QTextTable* table = m_editor->textCursor().currentTable();
            if (!table)
                return;
            QTextTableFormat format = table->format();
            if (TfRVETable::Execute(m_editor, format))
                EditSelection([&](QTextCursor&) { table->setFormat(format); });
        });
}

void TdmQmRvActions::UpdateCellActions()
{
    const bool editable = Editable();
    TQmCellRange range;
    // inTable requires an editable editor, so a read-only document disables every table action
    // that depends on it.
    const bool inTable = editable && SelectedCells(m_editor->textCursor(), range);
    for (QAction* action :
         {rvActionTableInsertColLeft1, rvActionTableInsertColRight1, rvActionTableInsertRowsAbove1,
          rvActionTableInsertRowsBelow1, rvActionTableDeleteRows1, rvActionTableDeleteCols1,
          rvActionTableDeleteTable1, rvActionTableSelectTable1, rvActionTableSelectCols1,
          rvActionTableSelectRows1, rvActionTableSelectCell1, rvActionTableProperties1})
        action->setEnabled(inTable);
    // The first cell of the range decides which alignment is checked.
    const QTextCharFormat::VerticalAlignment valign =
        inTable ? VAlignOf(range.Table->cellAt(range.Row, range.Col))
                : QTextCharFormat::AlignNormal;
    for (int i = 0; i < CellVAlignActions.size(); ++i) {
        CellVAlignActions[i]->setEnabled(inTable);
        // Outside a table all four alignments are unchecked, even the default one, whose value
        // equals the fallback.
        CellVAlignActions[i]->setChecked(inTable && VAlignValues[i] == valign);
    }
    for (int i = 0; i < CellBorderActions.size(); ++i) {
        CellBorderActions[i]->setEnabled(inTable);
        // Only the four checkable borders get a checked state; the all and none actions are left
        // as they are.
        if (CellBorderActions[i]->isCheckable())
            CellBorderActions[i]->setChecked(inTable &&
                                             CellsHaveBorder(range, static_cast<TQmCellBorder>(i)));
    }
    // Merging needs more than one cell and a complex selection, that is, a rectangle of cells
    // rather than text inside one cell. For example, a 2x1 range gives 2, which is more than 1.
    rvActionTableMergeCells1->setEnabled(inTable && range.Rows * range.Cols > 1 &&
                                         m_editor->textCursor().hasComplexSelection());
    // Splitting is offered for a caret or a text selection inside one cell, and not for a
    // selection that spans cells.
    rvActionTableSplitCells1->setEnabled(inTable && !m_editor->textCursor().hasComplexSelection());
    // The grid needs only a bound editor; it need not be editable, and the caret need not be in a
    // table.
    rvActionTableGrid1->setEnabled(m_editor != nullptr);
    rvActionTableGrid1->setChecked(m_editor && m_editor->ShowGrid());
}
