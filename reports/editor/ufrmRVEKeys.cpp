// The keys of the editor frame: the shared actions' shortcuts, the
// typographic keys and the links made from web addresses while typing.

#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichLinks.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextBlock>

bool TfrmRVE::IsActionShortCut(const QKeyEvent* Key)
{
    if (!dmQmRvActions || dmQmRvActions->ActionsControl() != rve)
        return false;
    QAction* action = dmQmRvActions->EnabledActionForKey(Key);
    if (!action)
        return false;
    action->trigger();
    return true;
}

bool TfrmRVE::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != rve ||
        (Event->type() != QEvent::ShortcutOverride && Event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    if (Event->type() == QEvent::ShortcutOverride) {
        // Keys of the editor's own (the actions' and the typographic ones)
        // come to it as key presses, ahead of the window's shortcuts.
        const bool bound = dmQmRvActions && dmQmRvActions->ActionsControl() == rve;
        if (!TypedCharOf(key).isNull() || (bound && dmQmRvActions->EnabledActionForKey(key))) {
            Event->accept();
            return true;
        }
        return false;
    }
    bool used = false;
    RunFormHandler([&] { used = rveKeyDown(key); });
    return used;
}

QChar TfrmRVE::TypedCharOf(const QKeyEvent* Key) const
{
    const Qt::KeyboardModifiers mods =
        Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool keypad = Key->modifiers() & Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && Key->key() == Qt::Key_2 && !keypad)
        return GuillemetAt(rve->textCursor());
    if (mods == Qt::ControlModifier && Key->key() == Qt::Key_Minus && keypad)
        return EnDash;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && Key->key() == Qt::Key_Space)
        return NoBreakSpace;
    return QChar();
}

bool TfrmRVE::rveKeyDown(QKeyEvent* Key)
{
    if (IsActionShortCut(Key))
        return true;
    const QChar typed = TypedCharOf(Key);
    if (!typed.isNull()) {
        // Never typed over a selection that holds a table: that would
        // delete the table.
        if (!SelectionHoldsTable(rve->textCursor()))
            rve->TypeText(QString(typed));
        return true;
    }
    const QString text = Key->text();
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter ||
        text == QLatin1String("\t") || text == QLatin1String(" ") || text == QLatin1String(",") ||
        text == QLatin1String(";"))
        EndLinkBeforeCaret();
    return false;
}

void TfrmRVE::EndLinkBeforeCaret()
{
    const QTextCursor caret = rve->textCursor();
    if (caret.hasSelection())
        return;
    QmRichLinkWordBefore(caret);
    const QTextCharFormat current = rve->currentCharFormat();
    if (!current.isAnchor())
        return;
    // Inside a link the typing stays in it; at its end the link ends.
    if (!caret.atBlockEnd()) {
        QTextCursor next(caret);
        next.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat after = next.charFormat();
        if (after.isAnchor() && after.anchorHref() == current.anchorHref())
            return;
    }
    rve->setCurrentCharFormat(QmRichWithoutLink(current));
}
