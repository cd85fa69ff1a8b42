/*
 * Checks how a formula task's state word moves from starting through running or stop requested
 * back to idle. The fixture replaces the thread starter and the stop wait, so a started worker
 * sits in a list until the test runs it on its own thread, and waits are only added up. A counting
 * worker follows the protocol the engine expects: begin, ask before each stock whether to go on,
 * then end. The engine's word is global, so it is set to idle before and after each fixture test.
 * The last test uses neither fixture nor fake starter and polls a word of its own.
 */
#include "tasks/TaskEngineState.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/Sync.h"

namespace {

// Holds started workers until the test runs them; the stop wait is free.
class TaskEngineStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTaskThreadStarter([this](std::function<void()> fn) {
            // A refused start keeps nothing, as when the system cannot create a thread.
            if (m_refuse) return false;
            m_pending.push_back(std::move(fn));
            return true;
        });
        SetTaskStopWait([this](DWORD ms) { m_waited += ms; });
        FormulaTaskState().store(kTaskIdle);
    }
    void TearDown() override {
        // Both hooks capture this fixture, so they must be gone before it is destroyed.
        SetTaskThreadStarter(nullptr);
        SetTaskStopWait(nullptr);
        FormulaTaskState().store(kTaskIdle);
    }
    void RunPending() {
        // The list is moved out first, so a worker that starts another one cannot disturb the
        // loop; the new one waits for the next call.
        auto pending = std::move(m_pending);
        for (auto& fn : pending) fn();
    }

    std::vector<std::function<void()>> m_pending;
    bool m_refuse = false;
    DWORD m_waited = 0;
};

// A worker over `stocks` stocks that stops after `stopAt` of them.
struct CountingWorker {
    int stocks = 0;
    // done counts up from 1 when compared, so -1 never matches and the worker runs through all its
    // stocks.
    int stopAt = -1;
    int done = 0;
    bool ended = false;

    TaskProcedure Procedure() {
        return [this](TaskStateWord* state) {
            // A refused begin skips the stocks, but the end call is made on either path, since it
            // brings the word back to idle.
            if (BeginTaskWorker(*state))
                for (int i = 0; i < stocks && TaskKeepsRunning(*state); ++i) {
                    ++done;
                    // The stop comes from inside the worker, so the loop sees it at its next check
                    // and the current stock still counts.
                    if (done == stopAt) StopFormulaTask();
                }
            ended = true;
            EndTaskWorker(*state);
        };
    }
};

TEST_F(TaskEngineStateTest, RunsAndReturnsToIdle) {
    CountingWorker worker{5};
    EXPECT_EQ(StartTaskThread(worker.Procedure(), nullptr), 1);
    EXPECT_EQ(FormulaTaskState().load(), kTaskStarting);
    RunPending();
    EXPECT_EQ(worker.done, 5);
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
    EXPECT_EQ(m_waited, 0u);  // nothing to stop, no wait
}

TEST_F(TaskEngineStateTest, StopWhileRunningEndsWithinOneStock) {
    CountingWorker worker{1000, 3};
    StartTaskThread(worker.Procedure(), nullptr);
    RunPending();
    EXPECT_EQ(worker.done, 3);
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(m_waited, 100u);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
}

TEST_F(TaskEngineStateTest, StopBeforeTheWorkerRunsIsKept) {
    CountingWorker worker{1000};
    StartTaskThread(worker.Procedure(), nullptr);
    StopFormulaTask();
    EXPECT_EQ(FormulaTaskState().load(), kTaskStopRequested);
    RunPending();
    // The early stop survives the begin call: had it been overwritten, all 1000 stocks would have
    // been counted.
    EXPECT_EQ(worker.done, 0);
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
}

TEST_F(TaskEngineStateTest, FailedThreadCreationLeavesTheEngineFree) {
    m_refuse = true;
    CountingWorker worker{1};
    EXPECT_EQ(StartTaskThread(worker.Procedure(), nullptr), 0);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
    m_refuse = false;
    // This start succeeds only because the refused one put the word back from starting to idle.
    EXPECT_EQ(StartTaskThread(worker.Procedure(), nullptr), 1);
    RunPending();
    EXPECT_EQ(worker.done, 1);
}

TEST_F(TaskEngineStateTest, OwnStateWordIsLeftToItsOwner) {
    TaskStateWord own{kTaskIdle};
    CountingWorker worker{2};
    EXPECT_EQ(StartTaskThread(worker.Procedure(), &own), 1);
    EXPECT_EQ(own.load(), kTaskStarting);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
    StopFormulaTask();  // the engine's word is idle: no effect on `own`
    EXPECT_EQ(own.load(), kTaskStarting);
    EXPECT_EQ(m_waited, 0u);
    RunPending();
    EXPECT_EQ(worker.done, 2);
    EXPECT_EQ(own.load(), kTaskIdle);
}

TEST(TaskEngineThread, RealThreadRunsTheProcedure) {
    TaskStateWord state{kTaskIdle};
    std::atomic<bool> ran{false};
    ASSERT_EQ(StartTaskThread(
                  [&ran](TaskStateWord* word) {
                      ran = BeginTaskWorker(*word);
                      EndTaskWorker(*word);  // the last touch of the test's memory
                  },
                  &state),
              1);
    // Polls for at most 1000 * 10 ms, about ten seconds, so a lost worker fails the test instead
    // of hanging it.
    for (int i = 0; i < 1000 && state.load() != kTaskIdle; ++i) Sleep(10);
    EXPECT_EQ(state.load(), kTaskIdle);
    EXPECT_TRUE(ran.load());
}

}  // namespace
