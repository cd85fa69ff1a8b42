#include "platform/GuiTask.h"
#include "platform/GuiTaskInternal.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// The test's main thread plays the GUI thread.
class GuiTask : public ::testing::Test {
protected:
    void SetUp() override { guitask::SetGuiThread(); }
    void TearDown() override {
        guitask::SetWakeFunction(nullptr);
        guitask::ServePendingGuiTasks();
    }
};

TEST_F(GuiTask, WorkerHandOverRunsOnGuiThreadWhileGuiWaitsForTheWorker) {
    const DWORD guiId = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    CEvent workerDone;
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        guitask::RunOnGuiAndWait([&] { ranOn = GetCurrentThreadId(); });
        workerDone.SetEvent();
    }));
    // A plain blocking wait here would deadlock: the GUI-side wait serves.
    ASSERT_TRUE(workerDone.Lock(5000));
    EXPECT_EQ(ranOn.load(), guiId);
    EXPECT_TRUE(worker.Join(5000));
}

TEST_F(GuiTask, JoinAndCriticalSectionWaitsOnGuiThreadServeHandOvers) {
    CCriticalSection cs;
    std::atomic<int> served{0};
    CWorkerThread worker;
    CEvent holding;
    ASSERT_TRUE(worker.Start([&] {
        CSingleLock l(&cs, TRUE);
        holding.SetEvent();
        // Holds the lock the GUI wants while it "sends" to the GUI.
        for (int i = 0; i < 3; ++i) guitask::RunOnGuiAndWait([&] { ++served; });
    }));
    ASSERT_TRUE(holding.Lock(5000));
    {
        CSingleLock l(&cs);
        EXPECT_TRUE(l.Lock(5000));
    }
    EXPECT_TRUE(worker.Join(5000));
    EXPECT_EQ(served.load(), 3);
}

TEST_F(GuiTask, ExceptionReachesTheWaitingWorker) {
    std::atomic<bool> caught{false};
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        try {
            guitask::RunOnGuiAndWait([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    }));
    EXPECT_TRUE(worker.Join(5000));
    EXPECT_TRUE(caught.load());
}

TEST_F(GuiTask, OnGuiThreadRunsAtOncePostedTasksWaitForServing) {
    std::vector<int> order;
    guitask::Post([&] { order.push_back(1); });
    guitask::RunOnGuiAndWait([&] { order.push_back(0); });
    guitask::Post([&] {
        order.push_back(2);
        guitask::Post([&] { order.push_back(3); });  // runs on the next serving
    });
    EXPECT_EQ(order, std::vector<int>({0}));
    EXPECT_EQ(guitask::ServePendingGuiTasks(), 2);
    EXPECT_EQ(order, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(guitask::ServePendingGuiTasks(), 1);
    EXPECT_EQ(order, std::vector<int>({0, 1, 2, 3}));

    int served = 0;
    guitask::Post([&] { ++served; });
    int servedByWorker = -1;
    std::thread worker([&] { servedByWorker = guitask::ServePendingGuiTasks(); });  // only the GUI serves
    worker.join();
    EXPECT_EQ(servedByWorker, 0);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(guitask::ServePendingGuiTasks(), 1);
}

TEST_F(GuiTask, WakeFunctionIsCalledForHandOversFromWorkers) {
    std::atomic<int> wakes{0};
    guitask::Post([] {});  // already waiting when the wake is installed
    guitask::SetWakeFunction([&] { ++wakes; });
    EXPECT_EQ(wakes.load(), 1);
    guitask::ServePendingGuiTasks();

    std::atomic<bool> ran{false};
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&] { guitask::RunOnGuiAndWait([&] { ran = true; }); }));
    // An event loop would serve when woken; the test waits for the wake.
    EXPECT_TRUE(guitask::WaitServingGui([&] { return ran.load(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(worker.Join(5000));
    EXPECT_GE(wakes.load(), 2);
    EXPECT_FALSE(guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(20)));
}

// The event loop serves the hand-overs in bounded passes: a flood of
// thousands queued ahead of a close request, input or painting no longer
// runs in one go. Each pass asks for the next wake before it runs, so what
// it leaves (or what a dialog opened by one of its tasks waits for) runs in
// the loop's next round.
TEST_F(GuiTask, TheEventLoopServesBoundedPassesAndAsksForTheNext) {
    int wakes = 0;
    guitask::SetWakeFunction([&] { ++wakes; });
    std::vector<int> order;
    for (int i = 0; i < 2000; ++i) guitask::Post([&order, i] { order.push_back(i); });
    EXPECT_EQ(wakes, 1) << "one wake for a queue, not one per hand-over";

    EXPECT_EQ(guitask::detail::ServeTaskPass(), static_cast<int>(guitask::detail::kPassTasks));
    EXPECT_EQ(guitask::PendingCount(), 2000u - guitask::detail::kPassTasks);
    EXPECT_EQ(wakes, 2) << "the rest is served in the next round";
    int passes = 1;
    while (guitask::PendingCount() > 0 && passes < 100) {
        guitask::detail::ServeTaskPass();
        ++passes;
    }
    EXPECT_EQ(passes, 4);
    ASSERT_EQ(order.size(), 2000u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i) << "in the order posted";
    guitask::detail::ServeTaskPass();  // the wake the last pass asked for finds nothing
    const int settled = wakes;
    guitask::Post([] {});
    EXPECT_EQ(wakes, settled + 1) << "an empty queue asks again";

    // Slow hand-overs end a pass on time: at most one past the pass's time.
    guitask::ServePendingGuiTasks();
    for (int i = 0; i < 50; ++i) guitask::Post([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    const int ran = guitask::detail::ServeTaskPass(guitask::detail::kPassTasks, std::chrono::milliseconds(20));
    EXPECT_GE(ran, 1);
    EXPECT_LE(ran, 5);
}

// A GUI-side wait returns once its condition holds, even with a flood
// queued behind the hand-over that met it.
TEST_F(GuiTask, AWaitReturnsWithoutServingAWholeFlood) {
    bool met = false;
    guitask::Post([&] { met = true; });
    for (int i = 0; i < 20000; ++i) guitask::Post([] {});
    EXPECT_TRUE(guitask::WaitServingGui([&] { return met; }, std::chrono::seconds(5)));
    EXPECT_GE(guitask::PendingCount(), 20000u - guitask::detail::kPassTasks);
}
