#include "foundation/widgets/ufQmForm.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "platform/QmError.h"
#include "platform/desktop/QmDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// The program passes level 7 for every error it logs.
constexpr quint8 ErrorLevel = 7;

void ReportFailure(const QString& Text)
{
    if (Logger)
        Logger->LogTo(Text, ErrorLevel, ltFile | ltMessageBox);
    else
        QmDialog.Show(Text, mtError, mbOK);
}

// Gives every key press to the forms it happens in before the control with
// the focus gets it: the forms from the focused control outwards to its
// window, the innermost first, until one consumes the key. One instance
// watches the whole application.
class TKeyPreview : public QObject
{
public:
    using QObject::QObject;

    static void Install()
    {
        static QPointer<TKeyPreview> preview;
        if (!preview && qApp) {
            preview = new TKeyPreview(qApp); // owned by the application
            qApp->installEventFilter(preview);
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(Watched);
        // A key the focused control does not take travels on to its parents,
        // passing this filter again each time: only its first stop counts,
        // which is where the keyboard sends it.
        QWidget* first = widget->window()->focusWidget();
        if (widget != (first ? first : widget->window()))
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            auto* form = qobject_cast<TfQmForm*>(w);
            if (!form)
                continue;
            bool consumed = false;
            QPointer<TfQmForm> alive(form);
            RunFormHandler([&] { consumed = form->FormKeyDown(key); });
            if (consumed)
                return true;
            if (!alive)
                return false;
        }
        return false;
    }
};

bool IsCtrlKey(const QKeyEvent* Key, int Latin)
{
    const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::ControlModifier && LatinKeyOf(Key->key(), mods) == Latin;
}

} // namespace

bool RunFormHandler(const std::function<void()>& Handler)
{
    try {
        Handler();
        return true;
    } catch (const EQmError& e) {
        // A damaged database or a lost connection has its own one box.
        if (!NoteDatabaseEnd(e))
            ReportFailure(e.Message());
    } catch (const std::exception& e) {
        if (!DatabaseEnded())
            ReportFailure(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

TfQmForm::TfQmForm(QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Parent ? Flags : (Flags | Qt::Window))
{
    TKeyPreview::Install();
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    tmr->setInterval(50);
    tmr->setSingleShot(true);
    connect(tmr, &QTimer::timeout, this, [this] { RunOperation([this] { tmrTimer(); }); });
    if (qApp)
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                    [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
}

TfQmForm::~TfQmForm()
{
    // The focus moves while the controls are freed, when this is no form any
    // more.
    disconnect(m_focusConnection);
    // A form freed while it is shown modally ends its modal loop.
    if (m_loop)
        m_loop->exit();
}

void TfQmForm::LoadForm() {}

void TfQmForm::SaveForm() {}

void TfQmForm::FormCreate() {}

void TfQmForm::UpdateActions() {}

void TfQmForm::RefreshActions()
{
    // An action changed by UpdateActions may move the focus, which asks again.
    if (m_updatingActions)
        return;
    m_updatingActions = true;
    RunFormHandler([this] { UpdateActions(); });
    m_updatingActions = false;
}

bool TfQmForm::RunOperation(const std::function<void()>& Handler)
{
    const QPointer<TfQmForm> alive(this);
    ++m_operationsRunning;
    const bool done = RunFormHandler(Handler);
    if (!alive)
        return done;
    --m_operationsRunning;
    RefreshActions();
    // A result set while the operation ran (a message box of it may have run
    // its own event loop meanwhile) ends the showing only now.
    if (m_operationsRunning == 0 && m_loop && m_modalResult != mrNone)
        EndModalWhenSet();
    return done;
}

void TfQmForm::WatchMenu(QMenu* Menu)
{
    if (Menu)
        connect(Menu, &QMenu::aboutToShow, this, &TfQmForm::RefreshActions, Qt::UniqueConnection);
}

void TfQmForm::WatchOwnMenus()
{
    for (QMenu* menu : findChildren<QMenu*>()) {
        QWidget* owner = menu->parentWidget();
        while (owner && !qobject_cast<TfQmForm*>(owner))
            owner = owner->parentWidget();
        if (owner == this)
            WatchMenu(menu);
    }
}

void TfQmForm::FocusChanged(QWidget* Now)
{
    if (Now && m_created && (Now == this || isAncestorOf(Now)))
        RefreshActions();
}

void TfQmForm::FormClose(TCloseAction& Action)
{
    static_cast<void>(Action);
}

void TfQmForm::tmrTimer()
{
    tmr->stop();
}

bool TfQmForm::FormKeyDown(QKeyEvent* Key)
{
    if (IsCtrlKey(Key, Qt::Key_W)) {
        close();
        return true;
    }
    return false;
}

void TfQmForm::setVisible(bool Visible)
{
    if (Visible && !m_created) {
        m_created = true;
        RunFormHandler([this] { FormCreate(); });
        WatchOwnMenus();
    }
    QWidget::setVisible(Visible);
}

void TfQmForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (m_loadPending) {
        m_loadPending = false;
        RunOperation([this] { LoadForm(); });
    }
}

void TfQmForm::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    // Hidden by its parent or minimised: the form is still shown as far as
    // its owner is concerned.
    if (!isHidden())
        return;
    // A window loads again when it is shown again; an embedded form is loaded
    // once (a tab page holding it is hidden and shown on every tab switch).
    if (isWindow())
        m_loadPending = true;
    if (m_loop) {
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        m_loop->exit();
    }
}

void TfQmForm::closeEvent(QCloseEvent* Event)
{
    if (m_closing) {
        // Closed again from inside FormClose: the outer close decides.
        Event->ignore();
        return;
    }
    if (m_loop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    TCloseAction action = caHide;
    m_closing = true;
    QPointer<TfQmForm> alive(this);
    const bool ran = RunFormHandler([&] { FormClose(action); });
    if (!alive)
        return;
    m_closing = false;
    if (!ran || action == caNone || (m_loop && m_modalResult == mrNone)) {
        if (m_loop)
            m_modalResult = mrNone;
        Event->ignore();
        return;
    }
    Event->accept();
}

bool TfQmForm::event(QEvent* Event)
{
    if (Event->type() == QmMessage2024) {
        // The program's own message: to the front; it goes no further.
        BringToFront();
        return true;
    }
    return QWidget::event(Event);
}

void TfQmForm::BringToFront()
{
    QWidget* w = window();
    if (!w->isVisible())
        return;
    if (IsWow64()) {
        ForceForegroundWindow();
        return;
    }
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    w->activateWindow();
}

int TfQmForm::ShowModal()
{
    if (m_loop)
        throw EQmError(QStringLiteral("Окно уже показано в модальном режиме: ") +
                       QString::fromLatin1(metaObject()->className()));
    // The program is ending: no window is shown modally any more.
    if (ModalWindowsEnded())
        return mrCancel;
    if (isVisible())
        hide();
    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    m_modalResult = mrNone;

    QEventLoop loop;
    m_loop = &loop;
    QPointer<TfQmForm> alive(this);
    show();
    if (alive && isVisible()) {
        raise();
        activateWindow();
        // LoadForm may already have decided the result.
        if (m_modalResult != mrNone)
            EndModalWhenSet();
        loop.exec(QEventLoop::DialogExec);
    }
    if (!alive)
        return mrCancel;
    m_loop = nullptr;
    if (isVisible())
        hide();
    setWindowModality(modality);
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

void TfQmForm::SetModalResult(int Value)
{
    m_modalResult = Value;
    if (Value != mrNone && m_loop)
        EndModalWhenSet();
}

void TfQmForm::EndModalWhenSet()
{
    // Checked once the running handler has returned, as it may still take the
    // result back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_loop && m_modalResult != mrNone && !m_closing && m_operationsRunning == 0)
                close();
        },
        Qt::QueuedConnection);
}

void TfQmForm::SetButtonModalResult(QAbstractButton* Button, int ModalResult)
{
    if (!Button)
        return;
    const bool bound = Button->property("qmModalResult").isValid();
    Button->setProperty("qmModalResult", ModalResult);
    if (!bound)
        connect(Button, &QAbstractButton::clicked, this,
                [this, Button] { SetModalResult(QmButtonModalResult(Button)); });
}
