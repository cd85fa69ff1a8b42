#include "app/SimpleWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "platform/GuiTask.h"
#include "platform/Sync.h"

namespace {

// A holder whose worker polls the flag, the state and the event every
// 20 ms, then runs its farewell and marks its end.
class PollingWorker : public CSimpleWorkerThread {
public:
    ~PollingWorker() { Stop(); }  // a class that starts a thread stops it itself

    BOOL Start(std::atomic<int>* flag, std::function<void(PollingWorker&)> farewell = {}) {
        ended = std::make_shared<std::atomic<bool>>(false);
        return StartWorker(
            [this, farewell, done = ended] {
                while (!ShouldStop(20)) {
                }
                if (farewell) farewell(*this);
                done->store(true);
            },
            flag);
    }
    std::shared_ptr<std::atomic<bool>> ended;
};

// Ends the test program when a wait hangs, so a deadlock fails instead of
// stopping the suite.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : m_thread([this, what] {
              if (!m_done.Lock(10000)) {
                  std::fprintf(stderr, "watchdog: %s did not finish\n", what);
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        m_done.SetEvent();
        m_thread.join();
    }

private:
    CEvent m_done{FALSE, TRUE};
    std::thread m_thread;
};

}  // namespace

TEST(SimpleWorkerThread, StopWithoutAThreadChangesNothing) {
    std::atomic<int> flag{1};
    PollingWorker holder;
    EXPECT_EQ(holder.Stop(), 0);
    EXPECT_EQ(flag.load(), 1);
    EXPECT_EQ(holder.GetState(), 0);
}

TEST(SimpleWorkerThread, StopEndsARunningThreadAndClearsTheHolder) {
    Watchdog watchdog("stop");
    std::atomic<int> flag{1};
    PollingWorker holder;
    ASSERT_TRUE(holder.Start(&flag));
    EXPECT_TRUE(holder.HasThread());
    EXPECT_NE(holder.GetStopEvent(), nullptr);
    EXPECT_EQ(holder.Stop(), 1);
    EXPECT_TRUE(holder.ended->load());
    EXPECT_EQ(flag.load(), 0);
    EXPECT_EQ(holder.GetState(), CSimpleWorkerThread::kStateStopRequested);
    EXPECT_FALSE(holder.HasThread());
    EXPECT_EQ(holder.GetStopEvent(), nullptr);
    EXPECT_EQ(holder.GetRunFlag(), nullptr);
    EXPECT_EQ(holder.Stop(), 0);
}

TEST(SimpleWorkerThread, AWorkerHandingWorkToTheGuiThreadWhileStoppedCannotDeadlock) {
    guitask::SetGuiThread();
    Watchdog watchdog("stop during a hand-over");
    std::atomic<int> flag{1};
    std::atomic<int> nestedStop{-1};
    PollingWorker holder;
    // Asked to stop, the worker hands one piece of work to the GUI thread and
    // waits for it; that work calls Stop on the same holder.
    ASSERT_TRUE(holder.Start(&flag, [&nestedStop](PollingWorker& self) {
        guitask::RunOnGuiAndWait([&] { nestedStop = self.Stop(); });
    }));
    EXPECT_EQ(holder.Stop(), 1);
    EXPECT_EQ(nestedStop.load(), 0);
    EXPECT_TRUE(holder.ended->load());
}

TEST(SimpleWorkerThread, StopOnTheWorkersOwnThreadDoesNotJoinItself) {
    Watchdog watchdog("stop on the worker");
    std::atomic<int> flag{1};
    std::atomic<int> ownStop{-1};
    PollingWorker holder;
    ASSERT_TRUE(holder.Start(&flag, [&ownStop](PollingWorker& self) { ownStop = self.Stop(); }));
    flag = 0;  // the worker ends its loop and stops itself
    while (!holder.ended->load()) Sleep(1);
    EXPECT_EQ(ownStop.load(), 0);
    EXPECT_TRUE(holder.HasThread());  // the owner still joins it
    EXPECT_EQ(holder.Stop(), 1);
}

TEST(SimpleWorkerThread, DestroyingARunningHolderLeavesNoThread) {
    Watchdog watchdog("destruction");
    std::atomic<int> flag{1};
    auto holder = std::make_unique<PollingWorker>();
    ASSERT_TRUE(holder->Start(&flag));
    std::shared_ptr<std::atomic<bool>> ended = holder->ended;
    holder.reset();
    EXPECT_TRUE(ended->load());
    EXPECT_EQ(flag.load(), 0);
}
