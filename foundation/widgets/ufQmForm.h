#pragma once

// The base of every window of the program. A form fills its controls when it
// is shown (LoadForm) and writes them back when asked (SaveForm); it sees the
// keys pressed in it before its controls do (FormKeyDown, Ctrl+W closes); it
// answers the program's message 2024 by coming to the front; it carries a
// 50 ms one-shot timer for work that must wait until it is on the screen; it
// can be shown modally, ending with a modal result (mrOk, mrCancel...); and
// one function, UpdateActions, decides which of its actions are enabled.

#include <QWidget>
#include <functional>

class QAbstractButton;
class QCloseEvent;
class QEventLoop;
class QHideEvent;
class QKeyEvent;
class QMenu;
class QShowEvent;
class QTimer;

// Runs Handler at the boundary of an event of a window: a failure (EQmError or
// another std::exception) is written to the log and shown in an error box, as
// the platform's handler of a failed event would, instead of unwinding
// through the event loop. True when Handler ran through.
bool RunFormHandler(const std::function<void()>& Handler);

// What becomes of a form that is being closed; FormClose may change it.
enum TCloseAction
{
    caNone, // the form stays open
    caHide  // the form is hidden (a modal form ends its modal showing)
};

class TfQmForm : public QWidget
{
    Q_OBJECT

public:
    // A form without Parent is a window of its own; with one it is embedded
    // in Parent (the views of the main window).
    explicit TfQmForm(QWidget* Parent = nullptr, Qt::WindowFlags Flags = {});
    ~TfQmForm() override;

    // Fills the controls from the form's data. Runs when the form comes on
    // screen: a window each time it is shown after being hidden or closed, an
    // embedded form the first time it is on screen (not on every switch of
    // the tab it sits in, nor when its window is restored). Empty here.
    virtual void LoadForm();
    // Copies the controls back into the form's data. Empty here; dialogs call
    // it on OK.
    virtual void SaveForm();

    // The form's key handler. It sees every key pressed in the form before
    // the control with the focus does; true consumes the key. Here Ctrl+W
    // closes the form. A descendant that overrides it replaces this handling.
    virtual bool FormKeyDown(QKeyEvent* Key);

    // Shows the form modally and returns its modal result once it is closed:
    // the value given to SetModalResult, or mrCancel when it was closed by
    // its close box, Ctrl+W, close() or hide().
    int ShowModal();
    // True while ShowModal runs.
    bool IsModal() const { return m_loop != nullptr; }
    int ModalResult() const { return m_modalResult; }
    // Any value but mrNone ends a modal showing once the running handler has
    // returned (so a handler may still set it back to mrNone; an operation of
    // RunOperation counts as running while its message boxes are open) and
    // FormClose has agreed. On a form that is not modal the value is only kept.
    void SetModalResult(int Value);
    // A click on Button sets the form's modal result to ModalResult before
    // the button's other handlers run (mrNone: the button sets nothing).
    void SetButtonModalResult(QAbstractButton* Button, int ModalResult);

    // Runs UpdateActions now; a failure in it is reported as a failed event
    // is. The form runs it itself when the focus moves to or within it, before
    // a menu of the form shows, and after each RunOperation (LoadForm and the
    // timer's handler run through it too); the main window runs it before it
    // triggers an action bound to a key.
    void RefreshActions();
    // Runs Handler as RunFormHandler does, then RefreshActions. Every handler
    // of a view that may change what is enabled goes through here: actions,
    // buttons, menu items, the focused row of a tree, a choice made.
    bool RunOperation(const std::function<void()>& Handler);
    // RefreshActions before Menu shows. The menus of the form that exist when
    // it is first shown are watched already; menus made later are given here.
    void WatchMenu(QMenu* Menu);

    void setVisible(bool Visible) override;

protected:
    // Decides which actions of the form are enabled (and, where a rule says
    // so, visible) from the form's present state: the one place of these
    // rules. Empty here.
    virtual void UpdateActions();
    // Runs once, right before the form is first shown, when the descendants'
    // constructors have built their controls (a constructor cannot reach the
    // overrides of its descendants). Empty here.
    virtual void FormCreate();
    // The close event: Action is caHide; caNone keeps the form open. A modal
    // form's ModalResult is already set here (mrCancel when closed by its
    // close box); setting it back to mrNone also keeps the form open.
    virtual void FormClose(TCloseAction& Action);
    // The handler of tmr: stops it.
    virtual void tmrTimer();

    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

    // The 50 ms one-shot timer, not running. Descendants start it for work
    // that must wait until the form is on the screen.
    QTimer* tmr = nullptr;

private:
    void BringToFront();
    void EndModalWhenSet();
    void FocusChanged(QWidget* Now);
    // Watches the menus whose nearest form is this one.
    void WatchOwnMenus();

    QEventLoop* m_loop = nullptr;
    int m_modalResult = 0;
    bool m_created = false;
    bool m_loadPending = true;
    bool m_closing = false;
    bool m_updatingActions = false;
    // Operations (RunOperation) running now: the form does not end meanwhile.
    int m_operationsRunning = 0;
    QMetaObject::Connection m_focusConnection;
};
