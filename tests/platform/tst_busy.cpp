// The steps of long work: a tick reaches the installed handler; a blocking
// step run through QmBusyRun goes to the worker while the installing thread
// ticks, and passes on what it throws; without a handler, or from another
// thread, it runs right where it is called.

#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "tests/support/QmTestSupport.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> g_ticks{0};

void CountTick()
{
    ++g_ticks;
}

// Installs CountTick for its lifetime, with the tick count at 0.
class TCountingHandler
{
public:
    TCountingHandler() : m_previous(SetQmBusyHandler(&CountTick)) { g_ticks = 0; }
    ~TCountingHandler() { SetQmBusyHandler(m_previous); }
    TCountingHandler(const TCountingHandler&) = delete;
    TCountingHandler& operator=(const TCountingHandler&) = delete;

private:
    TQmBusyHandler m_previous;
};

} // namespace

class TestBusy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void TicksReachTheHandler()
    {
        QmBusyTick(); // none installed: nothing happens
        TCountingHandler handler;
        QmBusyTick();
        QmBusyTick();
        QCOMPARE(g_ticks.load(), 2);
    }

    void ABlockingStepRunsBesideTheTicks()
    {
        TCountingHandler handler;
        std::thread::id ranOn;
        // 200 ms of blocking: the caller ticks every QmBusyWaitStepMs meanwhile.
        QmBusyRun([&] {
            ranOn = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        QVERIFY(ranOn != std::this_thread::get_id());
        QVERIFY2(g_ticks >= 200 / QmBusyWaitStepMs / 2, qPrintable(QString::number(g_ticks)));

        // One step after another, each on the worker, each done when the call
        // returns.
        int sum = 0;
        for (int i = 1; i <= 1000; ++i)
            QmBusyRun([&sum, i] { sum += i; });
        QCOMPARE(sum, 500500);
    }

    void WhatTheStepThrowsReachesTheCaller()
    {
        TCountingHandler handler;
        QVERIFY_THROWS_EXCEPTION(EQmError,
                                 QmBusyRun([] { throw EQmError(QStringLiteral("сбой")); }));
        // The worker goes on with the next step.
        bool ran = false;
        QmBusyRun([&] { ran = true; });
        QVERIFY(ran);
    }

    void OtherwiseTheStepRunsInPlace()
    {
        std::thread::id ranOn;
        QmBusyRun([&] { ranOn = std::this_thread::get_id(); });
        QCOMPARE(ranOn, std::this_thread::get_id());

        // A handler installed by this thread: another thread's steps run on
        // that thread, and a step run on the worker runs its own steps there.
        TCountingHandler handler;
        std::thread other([&] { QmBusyRun([&] { ranOn = std::this_thread::get_id(); }); });
        const std::thread::id otherId = other.get_id();
        other.join();
        QCOMPARE(ranOn, otherId);
        std::thread::id outer;
        std::thread::id inner;
        QmBusyRun([&] {
            outer = std::this_thread::get_id();
            QmBusyRun([&] { inner = std::this_thread::get_id(); });
        });
        QVERIFY(outer != std::this_thread::get_id());
        QCOMPARE(inner, outer);
    }
};

QM_TEST_MAIN(TestBusy)
#include "tst_busy.moc"
