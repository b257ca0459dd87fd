/*
 * Builds the single action module: the constructor registers the editor resources, sets the print
 * header and footer, has each area make its actions through NewAction, and then publishes itself
 * in dmQmRvActions. Each action's triggered signal runs its handler through RunFormHandler, and
 * each action is collected in RVActions, which SetProgramShortCuts and EnabledActionForKey search.
 * SetActionsControl binds one editor at a time and keeps its signal connections, so rebinding or
 * destroying the editor drops them. UpdateActions recomputes every area's states unless an edit is
 * in progress. It dereferences actPrint and the other action pointers, so the Create calls must
 * run before it.
 */
#include "reports/editor/udmQmRVActions.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichLinks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>

// Registers the compiled editor resources so that the :/editor/ paths checked by il16 can be
// found.
static void InitEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

TdmQmRvActions* dmQmRvActions = nullptr;

TdmQmRvActions::TdmQmRvActions(QObject* Parent) : QObject(Parent)
{
    InitEditorResources();
    setObjectName(QStringLiteral("dmQmRvActions"));
    DataModuleCreate();
    // The global is set only after DataModuleCreate returns, so it points at a module whose
    // actions all exist.
    dmQmRvActions = this;
}

void TdmQmRvActions::DataModuleCreate()
{
    // The page header is empty and the footer the page number, neither on
    // the first page: the print preview draws them.
    QmPrintSettings().Header.Text = QString();
    QmPrintSettings().Footer.Text = QStringLiteral("&p");
    QmPrintSettings().Header.PrintOnFirstPage = false;
    QmPrintSettings().Footer.PrintOnFirstPage = false;

    // The Create calls fill the action pointers in this order, which is also the order of
    // RVActions. EnabledActionForKey takes the first match there, so an earlier area wins when two
    // actions share a key.
    CreateFileActions();
    CreateEditActions();
    CreateTableActions();
    CreateFontActions();
    CreateParaActions();
    CreateFindActions();
    CreateFileIoActions();
    CreateCellActions();
    CreateInsertActions();
    CreateFormatActions();
    // Whether paste is possible depends on the clipboard, so any clipboard change re-runs
    // UpdateActions and with it canPaste in UpdateEditActions.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TdmQmRvActions::UpdateActions);
    // Sets the first states with no editor bound: m_editor is null and m_printHandler is empty, so
    // actPrint and the edit actions start disabled.
    UpdateActions();
}

TdmQmRvActions::~TdmQmRvActions()
{
    // The global is cleared only if it still points here, so destroying another module leaves a
    // different module's pointer in place.
    if (dmQmRvActions == this)
        dmQmRvActions = nullptr;
}

// Maps an image index to a resource file; for example, 5 gives :/editor/5.png. A negative index,
// such as the -1 NewAction uses for none, or a file that does not exist gives a null icon.
QIcon TdmQmRvActions::il16(int Index)
{
    if (Index < 0)
        return QIcon();
    const QString file = QStringLiteral(":/editor/%1.png").arg(Index);
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

QAction* TdmQmRvActions::NewAction(const char* Name, const QString& Caption, const QString& Hint,
                                   int Image, const QKeySequence& Keys,
                                   std::function<void()> Handler)
{
    // The module is the parent, so every action is deleted with it.
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setIcon(il16(Image));
    action->setShortcut(Keys);
    // The shortcut is set first because SetHintWithKeys reads it back to add the key text to the
    // tool tip.
    SetHintWithKeys(action, Hint);
    // Handler is moved into the lambda, and each trigger goes through RunFormHandler. Passing this
    // as the context drops the connection when the module goes.
    connect(action, &QAction::triggered, this,
            [Handler = std::move(Handler)] { RunFormHandler(Handler); });
    RVActions.append(action);
    return action;
}

std::function<void()> TdmQmRvActions::OnEditor(void (QTextEdit::*Slot)())
{
    // Only the slot is captured; m_editor is read when the action is triggered. The handler
    // therefore follows whatever editor is bound then, and does nothing when none is bound or when
    // the QPointer was cleared by the editor's destruction.
    return [this, Slot] {
        if (m_editor)
            (m_editor->*Slot)();
    };
}

void TdmQmRvActions::SetHintWithKeys(QAction* Action, const QString& Hint)
{
    Action->setStatusTip(Hint);
    // The bare hint is stored as a property so SetProgramShortCuts can rebuild the tool tip after
    // a key change without keeping the old key text.
    Action->setProperty("qmHint", Hint);
    QString tip = Hint;
    const QKeySequence keys = Action->shortcut();
    // Only the first key combination of the sequence is shown. For Ctrl+P, the tip becomes the
    // hint, CRLF, then the ShortCutToText of P with Ctrl, in parentheses.
    if (!keys.isEmpty())
        tip += CRLF + QLatin1Char('(') +
               ShortCutToText(keys[0].key(), keys[0].keyboardModifiers()) + QLatin1Char(')');
    Action->setToolTip(tip);
}

void TdmQmRvActions::SetProgramShortCuts()
{
    // Ctrl+Enter confirms the dialogs that hold an editor, and Ctrl+P is
    // the preview's, not the direct print's.
    for (const char* name : {"rvActionInsertPageBreak1", "rvActionPrint1"})
        if (QAction* action = FindActionByName(QString::fromLatin1(name), RVActions)) {
            action->setShortcut(QKeySequence());
            SetHintWithKeys(action, action->property("qmHint").toString());
        }
    // The two actions are cleared before actPrint receives Ctrl+P, so it does not share that key
    // with them.
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    SetHintWithKeys(actPrint, actPrint->property("qmHint").toString());
}

void TdmQmRvActions::CreateFileActions()
{
    // m_printHandler is read when the action is triggered, so SetPrintHandler can change or clear
    // it later without recreating the action.
    actPrint = NewAction("actPrint", QStringLiteral("Печать/предварительный просмотр"),
                         QStringLiteral("Печать и предварительный просмотр документа"), 5,
                         QKeySequence(), [this] {
                             if (m_printHandler)
                                 m_printHandler();
                         });
}

void TdmQmRvActions::SetActionsControl(TQmRichEdit* Editor)
{
    // The previous editor's connections are dropped first, so an editor that is no longer bound
    // cannot trigger updates.
    for (const QMetaObject::Connection& connection : m_editorConnections)
        disconnect(connection);
    m_editorConnections.clear();
    m_editor = Editor;
    if (Editor) {
        const auto update = [this] { UpdateActions(); };
        m_editorConnections = {
            connect(Editor, &QTextEdit::cursorPositionChanged, this, update),
            connect(Editor, &QTextEdit::selectionChanged, this, update),
            // These come in the middle of an edit, when a table may be
            // half-changed: the editing actions follow at once, the rest
            // once the edit is over.
            connect(Editor, &QTextEdit::undoAvailable, this, [this] { UpdateAfterEdit(); }),
            connect(Editor, &QTextEdit::redoAvailable, this, [this] { UpdateAfterEdit(); }),
            // An editor that goes while bound takes the binding with it.
            connect(Editor, &QObject::destroyed, this,
                    [this] {
                        // Clearing the handler as well leaves actPrint without one, and so
                        // disabled, once the editor is gone.
                        SetActionsControl(nullptr);
                        SetPrintHandler({});
                    }),
        };
    }
    // This runs for a null Editor too, so unbinding disables the editor-dependent actions at once.
    UpdateActions();
}

void TdmQmRvActions::UpdateAfterEdit()
{
    UpdateEditActions();
    // The call is queued, so the full update runs only when control returns to the event loop
    // after the edit. Undo and redo are updated straight away, since their signals are the ones
    // that fired.
    QMetaObject::invokeMethod(this, &TdmQmRvActions::UpdateActions, Qt::QueuedConnection);
}

TQmRichEdit* TdmQmRvActions::ActionsControl() const
{
    return m_editor;
}

void TdmQmRvActions::SetPrintHandler(std::function<void()> Handler)
{
    m_printHandler = std::move(Handler);
    UpdateActions();
}

QAction* TdmQmRvActions::EnabledActionForKey(const QKeyEvent* Key)
{
    const Qt::KeyboardModifiers mods =
        Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Modifiers other than Shift, Ctrl and Alt are masked off before comparing, so a key also
    // carrying Meta or a keypad flag can still match a Ctrl shortcut.
    const QKeyCombination pressed(mods, static_cast<Qt::Key>(LatinKeyOf(Key->key(), mods)));
    for (QAction* action : std::as_const(RVActions))
        for (const QKeySequence& keys : action->shortcuts())
            if (keys.count() == 1 && keys[0] == pressed) {
                // The states are refreshed only on a match. The first matching action decides: if
                // it is disabled, the result is nullptr and later actions are not tried.
                UpdateActions();
                return action->isEnabled() ? action : nullptr;
            }
    return nullptr;
}

void TdmQmRvActions::UpdateActions()
{
    // Nothing is updated while m_editing is set, since a half-changed table could give wrong
    // states.
    if (m_editing)
        return;
    // A std::function converts to true only when it holds a target, so an empty handler disables
    // actPrint.
    actPrint->setEnabled(static_cast<bool>(m_printHandler));
    UpdateEditActions();
    UpdateTableActions();
    UpdateFontActions();
    UpdateParaActions();
    UpdateFindActions();
    UpdateFileIoActions();
    UpdateCellActions();
    UpdateInsertActions();
    UpdateFormatActions();
}

void TdmQmRvActions::OpenLink(const QString& Target)
{
    // The target goes through QmRichOpenableTarget first and is then given to the shell's open
    // verb, with no parent window.
    ShellExec(nullptr, QStringLiteral("open"), QmRichOpenableTarget(Target));
}
