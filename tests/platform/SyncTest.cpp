/*
 * Tests of the events, locks, atomic flag and worker thread, mostly by letting real threads
 * compete and counting the outcome. Short timeouts stand for "still blocked", and joining the
 * threads before the checks makes the counts final.
 */
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Sync, AutoResetEventReleasesOneWaiterManualReleasesAll) {
    for (bool manual : {false, true}) {
        CEvent ev(FALSE, manual ? TRUE : FALSE);
        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (ev.Lock(300)) ++woken;  // the signal stays until taken, so late starters still count
            });
        Sleep(50);
        ev.SetEvent();
        for (auto& w : waiters) w.join();
        EXPECT_EQ(woken.load(), manual ? 3 : 1) << (manual ? "manual" : "auto");
        // The one released waiter used up the automatic signal, while a manual event stays set
        // until it is reset.
        EXPECT_EQ(ev.IsSet(), manual);
    }
}

TEST(Sync, EventWaitTimesOutAndResetClears) {
    CEvent ev(TRUE, TRUE);
    EXPECT_EQ(ev.Wait(0), WAIT_OBJECT_0);
    ev.ResetEvent();
    EXPECT_EQ(ev.Wait(30), WAIT_TIMEOUT);
    CEvent autoEv(TRUE, FALSE);
    EXPECT_TRUE(autoEv.Lock(0));
    EXPECT_FALSE(autoEv.Lock(0));  // the first wait took the signal
}

TEST(Sync, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    CCriticalSection cs;
    {
        CSingleLock outer(&cs, TRUE);
        CSingleLock inner(&cs, TRUE);  // same thread enters again
        EXPECT_TRUE(inner.IsLocked());
        // It takes a second thread to see the lock held, since the owner would simply enter again.
        std::thread other([&] {
            CSingleLock l(&cs);
            EXPECT_FALSE(l.Lock(20));
        });
        other.join();
    }
    // Both single locks released it on leaving the scope.
    std::thread other([&] {
        CSingleLock l(&cs);
        EXPECT_TRUE(l.Lock(0));
    });
    other.join();

    CMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                CSingleLock l(&mutex, TRUE);
                // A plain int on purpose: without mutual exclusion, increments could get lost and
                // the sum fall short of 4 * 10000.
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Sync, AtomicFlagTestAndSetHasOneWinner) {
    CAtomicFlag flag;
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // True goes to the caller that set the flag, the reverse of std::atomic_flag, which
            // returns the old state.
            if (flag.TestAndSet()) ++winners;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_TRUE(flag.IsSet());
    flag.Clear();
    EXPECT_FALSE(flag.IsSet());
}

TEST(Thread, JoinWithTimeoutAndThreadIds) {
    CEvent release;
    CWorkerThread worker;
    std::atomic<DWORD> seenId{0};
    ASSERT_TRUE(worker.Start([&] {
        seenId = GetCurrentThreadId();
        release.Lock();
    }));
    EXPECT_FALSE(worker.Start([] {}));  // one thread per holder
    // The worker is blocked on release, so this times out and leaves the thread to be joined
    // later.
    EXPECT_FALSE(worker.Join(30));
    EXPECT_TRUE(worker.IsRunning());
    release.SetEvent();
    EXPECT_TRUE(worker.Join(5000));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_NE(seenId.load(), 0u);
    // The id stays readable after the thread was joined.
    EXPECT_EQ(worker.GetThreadId(), seenId.load());
    EXPECT_NE(seenId.load(), GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentProcessId());  // the test's main thread
    EXPECT_TRUE(worker.Join(0));  // nothing left to join
}
