// Starting and stopping batch runs, and runs on several evaluators giving
// exactly what one evaluator gives.
#include "TaskFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/FileSystem.h"
#include "tasks/IntelligentSelectFile.h"

namespace {

// The engine's runs go through threads kept in this fixture. A test that calls UseRealThreads must
// call JoinThreads before it ends, because destroying a std::thread that is still joinable ends
// the process.
class FormulaTaskEngineTest : public TaskFixture {
protected:
    // n stocks of 30 bars; stock i's closes rise by i % 7 per bar from 5,
    // so that some pass "C>60" and some do not.
    void AddStocks(int n) {
        for (int i = 0; i < n; ++i) {
            std::vector<double> closes;
            // At the last bar k is 29 and k % 3 is 2, so the close is 5 + 29 * (i % 7) + 2.
            // Remainder 1 gives 36 and fails "C>60", remainder 2 gives 65 and passes; remainder 0
            // stays between 5 and 7.
            for (int k = 0; k < 30; ++k) closes.push_back(5 + (i % 7) * k + (k % 3));
            char code[8];
            // Six digits and the terminator fit the eight bytes; the code stays at six digits
            // while i is below 400000.
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            AddStock(code, TaskBars(closes));
        }
    }
    void UseRealThreads() {
        // Returning true tells the engine that the thread was made. The messages are then recorded
        // on another thread, so a test joins before it reads them.
        SetTaskThreadStarter([this](std::function<void()> fn) {
            threads.emplace_back(std::move(fn));
            return true;
        });
    }
    void JoinThreads() {
        for (std::thread& t : threads) t.join();
        // Joining a thread twice throws, so the joined ones are dropped before a test starts its
        // next run.
        threads.clear();
    }
    std::vector<std::thread> threads;
};

TEST_F(FormulaTaskEngineTest, AStartWhileRunningIsRefusedAndTheRunStillEnds) {
    AddFormula("UP", "C>60", 2);
    AddStocks(20);
    UseSingle(Item("UP", 2, 8));
    int refused = 0;
    onMessage = [&](const TaskMessage& m) {
        // Runs inside the first stock's message, while the task is still active. Once refused
        // holds the nonzero answer, later messages make no further start, and the end message is
        // left out because the run is then closing.
        if (m.code != kTaskEnded && refused == 0) refused = StartFormulaTask();
    };
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(refused, -1);
    // The refused start asked the running task to stop: at most one more
    // stock after the first, then the end.
    ASSERT_LE(messages.size(), 3u);
    EXPECT_EQ(messages.back().code, kTaskEnded);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);

    // The second run must not be disturbed by another start. It shows that the stop asked for
    // earlier does not linger: 20 stock messages and the end make 21.
    onMessage = nullptr;
    messages.clear();
    EXPECT_EQ(StartAndRun(), 1);
    EXPECT_EQ(messages.size(), 21u);
}

TEST_F(FormulaTaskEngineTest, RefusedStartsStartNoThread) {
    AddFormula("UP", "C>60", 2);
    UseSingle(Item("UP", 2, 8));
    // The two refusals differ: an empty range answers -2, while a missing range or a missing
    // descriptor answers -1.
    EXPECT_EQ(StartFormulaTask(), -2);  // the range holds no stock
    descriptor.m_pRangeEntries.reset();
    AddStocks(1);
    EXPECT_EQ(StartFormulaTask(), -1);  // no range at all
    SetTaskDescriptor(nullptr);
    EXPECT_EQ(StartFormulaTask(), -1);
    // A start that got as far as asking for a thread would have left its function here.
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
}

TEST_F(FormulaTaskEngineTest, AThreadThatCannotBeMadeLeavesTheEngineIdle) {
    AddFormula("UP", "C>60", 2);
    AddStocks(1);
    UseSingle(Item("UP", 2, 8));
    SetTaskThreadStarter([](std::function<void()>) { return false; });
    for (WORD flags : {WORD(0), WORD(CLargeSettings::kTaskSelect), WORD(CLargeSettings::kTaskSort)}) {
        // Assigned, not or-ed, so a flag of the previous round does not carry over. The next round
        // also depends on the idle state, since a start on a busy engine answers -1 and not 0.
        descriptor.m_wKind = static_cast<WORD>(CLargeSettings::kSingleItem | flags);
        EXPECT_EQ(StartFormulaTask(), 0) << flags;
        EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
    }
}

TEST_F(FormulaTaskEngineTest, SelectionFlagComesBeforeBlockReport) {
    AddFormula("UP", "C>60", 2);
    AddStocks(3);
    UseSingle(Item("UP", 2, 8));
    // With both flags set the selection decides the course of the run: one code 4 for each of the
    // three stocks, a closing 5, and the selection file on disk.
    descriptor.m_wKind |= CLargeSettings::kTaskSelect | CLargeSettings::kTaskBlockReport;
    descriptor.m_lEndDate = 20991231;
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{4, 4, 4, 5}));
    EXPECT_TRUE(files::Exists(IntelligentSelectPath().view()));
}

TEST_F(FormulaTaskEngineTest, AStopEndsTheRunWithinOneStockOnOneAndOnFourEvaluators) {
    AddFormula("UP", "C>60", 2);
    AddStocks(1000);
    UseSingle(Item("UP", 2, 8));
    UseRealThreads();
    // A receiver that is slow to take a hand-over gets the stocks that are
    // ready in batches; a stop made inside a batch ends it.
    int largestBatch = 0;
    for (bool batching : {false, true}) {
        TaskNotifyTarget target = RecordingTarget();
        if (batching)
            target.handOver = [&](const std::function<void()>& batch) {
                // Long enough for several stocks to be ready even on a
                // sanitized build, where one evaluation is many times slower.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // The growth of messages across the call is the size of the batch, as the batch
                // sends its messages before it returns.
                const size_t before = messages.size();
                batch();
                largestBatch = std::max(largestBatch, static_cast<int>(messages.size() - before));
            };
        SetTaskNotifyTarget(target);
        for (int evaluators : {1, 4}) {
            SetTaskEvaluatorCount(evaluators);
            messages.clear();
            int stockMessages = 0;
            // Set anew for each run because it refers to a counter that lives for one round.
            // Testing for exactly 3 makes a single stop request.
            onMessage = [&](const TaskMessage& m) {
                if (m.code != kTaskEnded && ++stockMessages == 3) StopFormulaTask();
            };
            ASSERT_EQ(StartFormulaTask(), 1);
            JoinThreads();
            ASSERT_FALSE(messages.empty());
            EXPECT_LE(messages.size(), 5u) << evaluators << batching;  // three, at most one more, the end
            EXPECT_EQ(messages.back().code, kTaskEnded);
            // The end message is left out by i + 1. The rest must carry 0, 1, 2 and so on, so four
            // evaluators may finish out of order but must report in order.
            for (size_t i = 0; i + 1 < messages.size(); ++i) EXPECT_EQ(messages[i].index, static_cast<int>(i));
            EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
        }
    }
    // Without this check the batching rounds could pass with batches of one, where a stop never
    // has a rest of the batch to cut off.
    EXPECT_GE(largestBatch, 2);  // the stop did fall inside a batch
}

TEST_F(FormulaTaskEngineTest, BatchedSendsGiveTheMessagesOfSingleSends) {
    AddFormula("UP", "C>60", 2);
    AddStocks(300);
    UseSingle(Item("UP", 2, 8));
    UseRealThreads();
    SetTaskEvaluatorCount(4);
    ASSERT_EQ(StartFormulaTask(), 1);
    JoinThreads();
    // A copy, because messages is cleared for the second run. It holds 300 stocks and the end.
    const std::vector<TaskMessage> single = messages;
    ASSERT_EQ(single.size(), 301u);

    TaskNotifyTarget target = RecordingTarget();
    int handOvers = 0;
    target.handOver = [&](const std::function<void()>& batch) {
        ++handOvers;
        // The delay lets finished stocks pile up, so that a later hand-over has several to take.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        batch();
    };
    SetTaskNotifyTarget(target);
    messages.clear();
    ASSERT_EQ(StartFormulaTask(), 1);
    JoinThreads();
    EXPECT_TRUE(messages == single);
    EXPECT_GT(handOvers, 0);
    // Fewer than 300 hand-overs for 301 messages means that at least one carried several; the
    // check above shows that the hand-over was used at all.
    EXPECT_LT(handOvers, 300);
}

TEST_F(FormulaTaskEngineTest, ReleasingTheEngineStopsAndWaitsForTheRun) {
    AddFormula("UP", "C>60", 2);
    AddStocks(1000);
    UseSingle(Item("UP", 2, 8));
    UseRealThreads();
    SetTaskStopWait(nullptr);
    // Atomic because the run's thread counts while the test's thread polls.
    std::atomic<int> seen{0};
    onMessage = [&](const TaskMessage&) {
        ++seen;
        // At 2 ms a message, 1000 stocks need at least two seconds, so the release after the third
        // message falls well inside the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    ASSERT_EQ(StartFormulaTask(), 1);
    while (seen.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ReleaseTaskEngine();
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);  // the run had ended before the release
    // The run is over by now, but its thread object still has to be joined. A full run would have
    // left 1001 messages.
    JoinThreads();
    EXPECT_LT(messages.size(), 1000u);
    EXPECT_EQ(messages.back().code, kTaskEnded);
}

TEST_F(FormulaTaskEngineTest, FourEvaluatorsGiveWhatOneGives) {
    AddFormula("UP", "C>60", 2);
    AddFormula("MAS", "M5:MA(C,5);M10:MA(C,10);", 1);
    AddStocks(60);
    auto& group = AddGroup(Group(false));
    group.m_items.push_back(Item("UP", 2, 8));
    group.m_items.push_back(Item("MAS", 1, 4, "M5", "M10"));
    descriptor.m_wKind |= CLargeSettings::kTaskAllBars | CLargeSettings::kTaskKeepSignals;
    UseRealThreads();

    struct Result {
        std::vector<TaskMessage> messages;
        std::map<std::string, size_t> signalCounts;
        std::string ini;
    };
    // Performs one complete run and gathers what it left behind: messages, kept signals and the
    // selection file. Signals and messages are cleared first, so nothing of an earlier run is
    // counted.
    auto run = [&](int evaluators, WORD extra) {
        SetTaskEvaluatorCount(evaluators);
        ClearSignalMap(false);
        messages.clear();
        const WORD flags = descriptor.m_wKind;
        descriptor.m_wKind = static_cast<WORD>(flags | extra);
        descriptor.m_lEndDate = extra ? 20991231 : 0;
        EXPECT_EQ(StartFormulaTask(), 1);
        JoinThreads();
        // Restores the flags, or the selection flag would stay set for later runs.
        descriptor.m_wKind = flags;
        Result result;
        result.messages = messages;
        for (const auto& stock : stocks)
            if (auto list = FindStockSignals(stock->GetCode())) result.signalCounts[stock->GetCode().str()] = list->size();
        result.ini = testsupport::ReadFileBytes(folder + "Setting/IntelligentSelect.ini");
        return result;
    };
    for (WORD extra : {WORD(0), WORD(CLargeSettings::kTaskSelect)}) {
        const Result one = run(1, extra);
        const Result four = run(4, extra);
        EXPECT_EQ(one.messages.size(), 61u);
        EXPECT_TRUE(one.messages == four.messages) << extra;
        EXPECT_EQ(one.signalCounts, four.signalCounts);
        EXPECT_EQ(one.ini, four.ini);
        // Two empty results would also compare equal, so each mode must show output: kept signals
        // in the plain run, a [MAS] section in the selection run.
        if (extra == 0) EXPECT_FALSE(one.signalCounts.empty());
        else EXPECT_NE(one.ini.find("[MAS]"), std::string::npos);
    }
}

}  // namespace
