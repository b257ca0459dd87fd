#pragma once

// The wait window: a small captioned window with a waiting message and,
// optionally, the time elapsed, shown while the program is busy with a long
// operation (reading the catalogue, building a report, copying or pasting,
// loading results). Views call QmFormInfo().Show before such an operation and
// Hide after it; a TQmFormInfoGuard hides it on every way out.
//
// Windows live on the main thread only, and a busy main thread handles no
// events: the window is shown and painted at once by Show, and while it is
// up, every step of long work that ticks (platform/QmBusy.h: each statement
// and fetched row, each table row laid down, each document block written)
// pumps it, which repaints it (with the new elapsed time) at most every
// Interval milliseconds. Pump may also be called directly, as often as one
// likes. Whenever the event loop runs (a message box, a nested loop) the
// window repaints itself on the same interval.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QTimer;

// The window: 300 x 150 pixels, a caption bar only (the user cannot close
// it), top-most, centred in the screen's work area, never taking the focus.
class TQmFormInfoWindow : public QWidget
{
    Q_OBJECT

public:
    TQmFormInfoWindow(const QString& Caption, const QString& Text, bool ShowTime);
    ~TQmFormInfoWindow() override;

    static constexpr int WindowWidth = 300;
    static constexpr int WindowHeight = 150;

    // Milliseconds between repaints.
    int Interval = 300;

    const QString& Text() const { return m_text; }
    // The message from the next paint on.
    void SetText(const QString& Text) { m_text = Text; }
    bool ShowTime() const { return m_showTime; }
    // The elapsed-time line as it was last painted (empty before the first
    // paint and without ShowTime).
    const QString& PaintedTimeLine() const { return m_paintedTimeLine; }
    // True once the window has been painted; how often it was.
    bool Painted() const { return m_paintCount > 0; }
    int PaintCount() const { return m_paintCount; }

    // Repaints now when Interval milliseconds have passed since the last paint
    // (or none was made yet).
    void RepaintWhenDue();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QString m_text;
    bool m_showTime = false;
    QElapsedTimer m_start;
    QElapsedTimer m_lastPaint;
    QString m_paintedTimeLine;
    int m_paintCount = 0;
    QTimer* m_timer = nullptr;
};

// The controller: at most one wait window at a time.
class TQmFormInfo
{
public:
    TQmFormInfo();
    // Hides the window.
    ~TQmFormInfo();
    TQmFormInfo(const TQmFormInfo&) = delete;
    TQmFormInfo& operator=(const TQmFormInfo&) = delete;

    // Hides a window already shown, then shows a new one with Caption as its
    // title and Text as its message, with the elapsed time when ShowTime; it
    // is on the screen and painted when Show returns.
    void Show(const QString& Caption, const QString& Text, bool ShowTime);
    // Hides and frees the window; nothing happens without one.
    void Hide();
    // Repaints the window when its interval has passed since the last paint;
    // handles no event, so it may be called from the middle of any work.
    // With Text, the message becomes Text, painted with the next repaint.
    void Pump();
    void Pump(const QString& Text);

    // The window shown, or nullptr.
    TQmFormInfoWindow* Window() const { return m_window.get(); }

private:
    // Lets the platform put the window on the screen (no user input is
    // handled meanwhile); false when it did not come within MaxWaitMs.
    bool WaitExposed(int MaxWaitMs);

    std::unique_ptr<TQmFormInfoWindow> m_window;
};

// The program's wait window controller, created on first use.
TQmFormInfo& QmFormInfo();
// Frees the controller, which hides the window (the end of the program; a
// later use creates it afresh).
void FinalizeQmFormInfo();

// Shows the wait window for the guard's lifetime and hides it on every way
// out, also when the guarded code throws.
class TQmFormInfoGuard
{
public:
    TQmFormInfoGuard(const QString& Caption, const QString& Text, bool ShowTime);
    ~TQmFormInfoGuard();
    TQmFormInfoGuard(const TQmFormInfoGuard&) = delete;
    TQmFormInfoGuard& operator=(const TQmFormInfoGuard&) = delete;
};

// The wait window for work that is mostly short (a few saves) but may run
// long (many of them, a slow network): it shows only once the work has gone
// on for DelayMs, checked at each Step (a point between two steps of the
// work, where handling the events that put a window on the screen is safe),
// and hides on every way out. Short work shows nothing.
class TQmFormInfoDeferred
{
public:
    TQmFormInfoDeferred(const QString& Caption, const QString& Text, bool ShowTime);

    // One step of the work is done: shows the window when the delay has
    // passed and it is not up yet.
    void Step();

    // How long work goes on before the window shows, in milliseconds.
    static inline int DelayMs = 500;

private:
    QString m_caption;
    QString m_text;
    bool m_showTime;
    QElapsedTimer m_clock;
    // The window, once shown.
    std::optional<TQmFormInfoGuard> m_guard;
};
