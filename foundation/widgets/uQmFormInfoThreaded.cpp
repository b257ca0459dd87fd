#include "foundation/widgets/uQmFormInfoThreaded.h"

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "platform/QmBusy.h"
#include "platform/desktop/QmDesktop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// How long Show lets the platform take to put the window on the screen.
constexpr int ExposeWaitMs = 500;
// Distance of the message from the top, height of the elapsed-time line.
constexpr int TextTop = 10;
constexpr int TimeLineHeight = 20;

std::unique_ptr<TQmFormInfo> g_formInfo;

bool IsExposed(const QWidget* Window)
{
    return Window && Window->windowHandle() && Window->windowHandle()->isExposed();
}

// The busy handler while a wait window is up, installed from the main
// thread (which alone gets its ticks): a step of long work repaints the
// window when its interval has passed.
void BusyTick()
{
    if (g_formInfo)
        g_formInfo->Pump();
}

} // namespace

// TQmFormInfoWindow ----------------------------------------------------------

TQmFormInfoWindow::TQmFormInfoWindow(const QString& Caption, const QString& Text, bool ShowTime)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_text(Text),
      m_showTime(ShowTime)
{
    setObjectName(QStringLiteral("QM_FORM_INFO_THREADED"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(WindowWidth, WindowHeight);
    SetWindowTopMost(this, true);
    CenterInRect(this, QmWorkArea());
    m_start.start();

    // While the event loop runs, the window keeps its time line going itself.
    m_timer = new QTimer(this);
    m_timer->setInterval(Interval);
    connect(m_timer, &QTimer::timeout, this, &TQmFormInfoWindow::RepaintWhenDue);
    m_timer->start();
}

TQmFormInfoWindow::~TQmFormInfoWindow() = default;

void TQmFormInfoWindow::RepaintWhenDue()
{
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < Interval)
        return;
    repaint();
}

void TQmFormInfoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    // Texts are drawn as plain text: a message is never markup.
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, TextTop, width(), height() - TextTop),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    if (m_showTime) {
        m_paintedTimeLine = QStringLiteral(" Прошло времени: ") + DurationToStr(m_start.elapsed());
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, height() - TimeLineHeight, width(), TimeLineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_paintedTimeLine);
    }
    m_lastPaint.start();
    ++m_paintCount;
}

void TQmFormInfoWindow::closeEvent(QCloseEvent* Event)
{
    // Only the program hides the window.
    Event->ignore();
}

// TQmFormInfo ----------------------------------------------------------------

TQmFormInfo::TQmFormInfo() = default;

TQmFormInfo::~TQmFormInfo()
{
    if (!QCoreApplication::instance()) {
        // Past the end of the application a widget can no longer be freed.
        SetQmBusyHandler(nullptr);
        [[maybe_unused]] TQmFormInfoWindow* abandoned = m_window.release();
        return;
    }
    Hide();
}

void TQmFormInfo::Show(const QString& Caption, const QString& Text, bool ShowTime)
{
    Hide();
    // The program is ending (EndModalWindows): nothing more comes up.
    if (ModalWindowsEnded())
        return;
    m_window = std::make_unique<TQmFormInfoWindow>(Caption, Text, ShowTime);
    m_window->show();
    WaitExposed(ExposeWaitMs);
    if (m_window) {
        m_window->repaint();
        SetQmBusyHandler(&BusyTick);
    }
}

void TQmFormInfo::Hide()
{
    if (!m_window)
        return;
    SetQmBusyHandler(nullptr);
    std::unique_ptr<TQmFormInfoWindow> window = std::move(m_window);
    window->hide();
}

void TQmFormInfo::Pump()
{
    // No event is handled here: the pump runs in the middle of the caller's
    // work. A window the platform has not put on the screen yet (Show waits
    // for it a while) is left until it is there.
    if (m_window && IsExposed(m_window.get()))
        m_window->RepaintWhenDue();
}

void TQmFormInfo::Pump(const QString& Text)
{
    if (m_window)
        m_window->SetText(Text);
    Pump();
}

bool TQmFormInfo::WaitExposed(int MaxWaitMs)
{
    QPointer<TQmFormInfoWindow> window(m_window.get());
    if (IsExposed(window))
        return true;
    // The platform maps the window through events: they are let through, but
    // no user input, so nothing the user does runs in the middle of the
    // caller's work. The heartbeat bounds each wait.
    QTimer heartbeat;
    heartbeat.start(10);
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents |
            (MaxWaitMs > 0 ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents));
    } while (window && window->isVisible() && !IsExposed(window) && clock.elapsed() < MaxWaitMs);
    return IsExposed(window);
}

TQmFormInfo& QmFormInfo()
{
    if (!g_formInfo)
        g_formInfo = std::make_unique<TQmFormInfo>();
    return *g_formInfo;
}

void FinalizeQmFormInfo()
{
    g_formInfo.reset();
}

// TQmFormInfoGuard -----------------------------------------------------------

TQmFormInfoGuard::TQmFormInfoGuard(const QString& Caption, const QString& Text, bool ShowTime)
{
    QmFormInfo().Show(Caption, Text, ShowTime);
}

TQmFormInfoGuard::~TQmFormInfoGuard()
{
    QmFormInfo().Hide();
}

// TQmFormInfoDeferred --------------------------------------------------------

TQmFormInfoDeferred::TQmFormInfoDeferred(const QString& Caption, const QString& Text, bool ShowTime)
    : m_caption(Caption), m_text(Text), m_showTime(ShowTime)
{
    m_clock.start();
}

void TQmFormInfoDeferred::Step()
{
    if (!m_guard && m_clock.elapsed() >= DelayMs)
        m_guard.emplace(m_caption, m_text, m_showTime);
}
