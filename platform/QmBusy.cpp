#include "platform/QmBusy.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::atomic<TQmBusyHandler> g_handler{nullptr};
// The thread that installed the handler (meaningful while one is).
std::atomic<std::thread::id> g_owner{};

// How long each side of a hand-over waits for the other before it sleeps: a
// statement is mostly over in well under a millisecond, and one comes after
// another, so the worker stays awake a while after each and the caller looks
// for the end a moment before it sleeps.
constexpr auto WorkerSpin = std::chrono::microseconds(500);
constexpr auto CallerSpin = std::chrono::microseconds(100);

template <class TDone> bool SpinUntil(std::chrono::microseconds Limit, TDone Done)
{
    const auto until = std::chrono::steady_clock::now() + Limit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// One thread that runs the blocking steps handed to it, one at a time; it is
// started on first use and stopped when the program ends.
class TBusyWorker
{
public:
    ~TBusyWorker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Run(const std::function<void()>& Work)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Loop(); });
            m_error = nullptr;
            m_done.store(false);
            m_work.store(&Work);
        }
        m_wake.notify_one();
        if (!SpinUntil(CallerSpin, [this] { return m_done.load(); })) {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_finished.wait_for(lock, std::chrono::milliseconds(QmBusyWaitStepMs),
                                        [this] { return m_done.load(); })) {
                lock.unlock();
                QmBusyTick();
                lock.lock();
            }
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
    }

private:
    void Loop()
    {
        for (;;) {
            SpinUntil(WorkerSpin, [this] { return m_work.load() != nullptr; });
            const std::function<void()>* work = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_work.load(); });
                if (m_stop)
                    return;
                work = m_work.exchange(nullptr);
            }
            std::exception_ptr error;
            try {
                (*work)();
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_error = error;
                m_done.store(true);
            }
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::atomic<const std::function<void()>*> m_work{nullptr};
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
    bool m_stop = false;
    std::thread m_thread;
};

TBusyWorker& Worker()
{
    static TBusyWorker worker;
    return worker;
}

} // namespace

TQmBusyHandler SetQmBusyHandler(TQmBusyHandler Handler)
{
    g_owner.store(std::this_thread::get_id());
    return g_handler.exchange(Handler);
}

void QmBusyTick()
{
    const TQmBusyHandler handler = g_handler.load(std::memory_order_relaxed);
    if (handler && g_owner.load() == std::this_thread::get_id())
        handler();
}

void QmBusyRun(const std::function<void()>& Work)
{
    if (!g_handler.load() || g_owner.load() != std::this_thread::get_id())
        Work();
    else
        Worker().Run(Work);
    QmBusyTick();
}
