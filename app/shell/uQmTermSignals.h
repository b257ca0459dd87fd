#pragma once

// Ending the program by signal: a session logout (SIGTERM) or Ctrl+C in a
// terminal (SIGINT) ends the program the way closing its window does, with
// its settings written. The signals are blocked in every thread and read
// from a signalfd by the event loop, so no work runs inside a signal handler
// and the embedded database engine, which installs handlers of its own,
// never takes them.

#include <QObject>
#include <functional>

class QSocketNotifier;

// Blocks SIGTERM and SIGINT in the calling thread and in every thread started
// from it afterwards. Called before any other thread starts (the program's
// first line, and again before the database is opened).
void BlockTermSignals();

// While it lives, a SIGTERM or SIGINT sent to the process calls OnSignal on
// the main thread, from the event loop.
class TQmTermSignals : public QObject
{
    Q_OBJECT

public:
    explicit TQmTermSignals(std::function<void()> OnSignal, QObject* Parent = nullptr);
    ~TQmTermSignals() override;

private:
    void Read();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_onSignal;
};
