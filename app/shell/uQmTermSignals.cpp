/*
 * Turns SIGTERM and SIGINT into a call on the event loop's thread. BlockTermSignals stops their
 * delivery to the calling thread and to threads it starts later. TQmTermSignals reads the pending
 * signals from a signalfd that a QSocketNotifier watches. The signals must already be blocked, or
 * their default action ends the process before the descriptor sees them.
 */
#include "app/shell/uQmTermSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t TermSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void BlockTermSignals()
{
    const sigset_t set = TermSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TQmTermSignals::TQmTermSignals(std::function<void()> OnSignal, QObject* Parent)
    : QObject(Parent), m_onSignal(std::move(OnSignal))
{
    const sigset_t set = TermSignals();
    // Non-blocking, so the loop in Read stops once the queue is empty. If this call fails, no
    // notifier exists and OnSignal is never called.
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TQmTermSignals::Read);
}

TQmTermSignals::~TQmTermSignals()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TQmTermSignals::Read()
{
    signalfd_siginfo info{};
    bool received = false;
    // Several signals pending at once give a single call of OnSignal.
    while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        received = true;
    if (received && m_onSignal)
        m_onSignal();
}
