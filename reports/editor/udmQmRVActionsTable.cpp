// The table actions of the action module: inserting a table through the
// rows-and-columns picker, and splitting a table in two.

#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/uQmTableSizePicker.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/uQmRVUtils.h"

#include <QAction>
#include <QMenu>
#include <QTextTable>

void TdmQmRvActions::CreateTableActions()
{
    rvActionInsertTable1 = NewAction("rvActionInsertTable1", QStringLiteral("&Вставить таблицу..."),
                                     QStringLiteral("Вставить новую таблицу"), 7, QKeySequence(),
                                     [this] { ShowTableSizePicker(); });
    actSplitTable = NewAction("actSplitTable", QStringLiteral("Разбить таблицу"),
                              QStringLiteral("Разбить таблицу на две по текущей строке"), 88,
                              QKeySequence(), [this] { actSplitTableExecute(); });
}

void TdmQmRvActions::UpdateTableActions()
{
    TQmRichEdit* editor = m_editor;
    const bool editable = editor && !editor->isReadOnly();
    rvActionInsertTable1->setEnabled(editable);
    actSplitTable->setEnabled(editable && editor->textCursor().currentTable() != nullptr);
}

void TdmQmRvActions::ShowTableSizePicker()
{
    if (!m_editor)
        return;
    QMenu picker;
    picker.setObjectName(QStringLiteral("pmTableSize"));
    AddTableSizePicker(&picker, [this](int Rows, int Cols) { InsertTable(Rows, Cols); });
    picker.exec(m_editor->viewport()->mapToGlobal(m_editor->cursorRect().bottomLeft()));
}

QTextTable* TdmQmRvActions::InsertTable(int Rows, int Cols)
{
    if (!m_editor || Rows < 1 || Cols < 1)
        return nullptr;
    QTextCursor cursor = m_editor->textCursor();
    const QTextCharFormat font = TableFont(cursor.charFormat());
    cursor.beginEditBlock();
    QTextTable* table = cursor.insertTable(Rows, Cols);
    rvActionInsertTable1Inserting(table);
    // The cells are written in the document's font where the table goes,
    // not in the fallback font of the text engine: a cell's format is the
    // character format its first line starts with.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.merge(font);
            cell.setFormat(format);
        }
    cursor.endEditBlock();
    m_editor->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    m_editor->setFocus();
    return table;
}

QTextCharFormat TdmQmRvActions::TableFont(const QTextCharFormat& AtCaret) const
{
    // The family and size of the text at the caret (a heading's bold or a
    // link's colour stay out of the table); what the caret lacks comes from
    // the document's normal text style.
    const QTextCharFormat normal = m_editor->Doc().Style().CharFormat(0);
    QTextCharFormat font;
    for (const int property : {int(QTextFormat::FontFamilies), int(QTextFormat::FontPointSize)})
        font.setProperty(property, AtCaret.hasProperty(property) ? AtCaret.property(property)
                                                                 : normal.property(property));
    return font;
}

void TdmQmRvActions::rvActionInsertTable1Inserting(QTextTable* Table)
{
    QTextTableFormat format = Table->format();
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    Table->setFormat(format);
    const int lastRow = Table->rows() - 1;
    const int lastCol = Table->columns() - 1;
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c) {
            QTextTableCell cell = Table->cellAt(r, c);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setLeftBorder(1);
            cellFormat.setTopBorder(1);
            cellFormat.setRightBorder(c == lastCol ? 1 : 0);
            cellFormat.setBottomBorder(r == lastRow ? 1 : 0);
            cellFormat.setBorderBrush(QColor(0, 0, 0));
            cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell.setFormat(cellFormat);
        }
}

void TdmQmRvActions::actSplitTableExecute()
{
    if (!m_editor)
        return;
    TQmRichDocument& doc = m_editor->Doc();
    doc.Caret() = m_editor->textCursor();
    int item = -1;
    int row = -1;
    int col = -1;
    QTextTable* table = nullptr;
    if (!GetTableAtCaret(doc, item, table, row, col))
        return;
    // The paragraph between the two tables is written in the font of the
    // row that moves, not in the document's fallback font.
    const QTextCharFormat font = table->cellAt(row, col).firstCursorPosition().charFormat();
    if (!SplitTableAtRow(doc, table, row, true))
        return;
    QTextCursor separator = doc.Caret();
    separator.joinPreviousEditBlock();
    separator.setBlockCharFormat(font);
    separator.movePosition(QTextCursor::StartOfBlock);
    separator.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    separator.setCharFormat(font);
    separator.endEditBlock();
    separator.clearSelection();
    m_editor->setTextCursor(separator);
}
