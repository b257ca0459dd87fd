// The editing actions of the action module: undo, redo and the clipboard.

#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>

// Each handler comes from OnEditor, so it calls the matching QTextEdit slot on whichever editor is
// bound when the action is triggered.
void TdmQmRvActions::CreateEditActions()
{
    rvActionUndo1 = NewAction("rvActionUndo1", QStringLiteral("&Отменить"),
                              QStringLiteral("Отменить последнее действие"), 3,
                              QKeySequence(Qt::CTRL | Qt::Key_Z), OnEditor(&QTextEdit::undo));
    rvActionRedo1 = NewAction("rvActionRedo1", QStringLiteral("&Повторить"),
                              QStringLiteral("Повторить отменённое действие"), 4,
                              QKeySequence(Qt::CTRL | Qt::Key_Y), OnEditor(&QTextEdit::redo));
    rvActionCut1 = NewAction("rvActionCut1", QStringLiteral("&Вырезать"),
                             QStringLiteral("Вырезать выделенный фрагмент в буфер обмена"), 0,
                             QKeySequence(Qt::CTRL | Qt::Key_X), OnEditor(&QTextEdit::cut));
    rvActionCopy1 = NewAction("rvActionCopy1", QStringLiteral("&Копировать"),
                              QStringLiteral("Копировать выделенный фрагмент в буфер обмена"), 1,
                              QKeySequence(Qt::CTRL | Qt::Key_C), OnEditor(&QTextEdit::copy));
    rvActionPaste1 = NewAction("rvActionPaste1", QStringLiteral("Вст&авить"),
                               QStringLiteral("Вставить содержимое буфера обмена"), 2,
                               QKeySequence(Qt::CTRL | Qt::Key_V), OnEditor(&QTextEdit::paste));
    rvActionSelectAll1 =
        NewAction("rvActionSelectAll1", QStringLiteral("Выделить в&сё"),
                  QStringLiteral("Выделить весь документ"), 6, QKeySequence(Qt::CTRL | Qt::Key_A),
                  OnEditor(&QTextEdit::selectAll));
}

void TdmQmRvActions::UpdateEditActions()
{
    // The QPointer is read once, so every check below uses the same editor.
    TQmRichEdit* editor = m_editor;
    const bool editable = editor && !editor->isReadOnly();
    const bool selected = editor && editor->textCursor().hasSelection();
    // editable is false without an editor, and && short-circuits, so editor is dereferenced only
    // when one is bound.
    rvActionUndo1->setEnabled(editable && editor->document()->isUndoAvailable());
    rvActionRedo1->setEnabled(editable && editor->document()->isRedoAvailable());
    rvActionCut1->setEnabled(editable && selected);
    // Copying needs only a selection, so Copy and Select All stay enabled in a read-only editor.
    rvActionCopy1->setEnabled(selected);
    // canPaste depends on the clipboard; the clipboard's dataChanged connection in
    // DataModuleCreate keeps this state current.
    rvActionPaste1->setEnabled(editable && editor->canPaste());
    rvActionSelectAll1->setEnabled(editor != nullptr);
}
