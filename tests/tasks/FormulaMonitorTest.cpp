/*
 * Drives monitors with real worker threads and checks the messages they send, the tasks and hits
 * they store, and how they stop. A test typically saves task files, puts bars in place, makes a
 * monitor and starts it; its workers evaluate the tasks and report hits as messages, and Trigger
 * asks for another pass. As results come from other threads, tests wait for a count of hits and
 * often let things settle before comparing. Where a worker uses a test's own variables, the test
 * stops the monitor and waits for its workers before those variables go.
 */
#include <atomic>

#include "app/RequestHeader.h"
#include "data/FormulaMonitorHook.h"
#include "tests/tasks/MonitorFixture.h"

namespace {

class FormulaMonitorTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        AddFormula("MCOND", "C>10", 2);
    }
    // Hits of the current pass end when the 100 messages stop coming.
    bool WaitForHits(int n) {
        return WaitFor([&] { return CountOf(kMonitorHit) >= n; });
    }
    // A hit that should not come can be noticed only by giving it time to arrive, so tests pause
    // here before checking that a count has not grown.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
};

const SHORT kNoParams[2] = {0, 0};

}  // namespace

TEST_F(FormulaMonitorTest, GettersMakeEachMonitorOnceAndOnlyOnDemand) {
    ResetFormulaMonitorsForTesting();  // monitors made by earlier tests of the process
    EXPECT_EQ(nullptr, GetIndicatorMonitor(1));
    // An answer with the key of a monitor never made wakes nothing and makes nothing.
    RequestHeader answer{};
    answer.m_lKey = 1;
    EXPECT_EQ(0, RouteMonitorUpdate(reinterpret_cast<void*>(intptr_t{2}), &answer));
    EXPECT_EQ(nullptr, GetIndicatorMonitor(1));

    // Argument 0 makes the monitor when there is none; 1 gives back an existing one or null.
    CFormulaMonitor* indicator = GetIndicatorMonitor(0);
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(indicator, GetIndicatorMonitor(1));
    EXPECT_EQ(indicator, GetIndicatorMonitor(0));
    EXPECT_EQ(kIndicatorMonitor, indicator->Kind());
    EXPECT_EQ(nullptr, GetSelectionMonitor(1));
    EXPECT_EQ(kIntelligentSignalMonitor, GetIntelligentSignalMonitor(0)->Kind());
    EXPECT_EQ(6, GetIntelligentSignalMonitor(1)->RequestKey());

    // The store's hook: event 2 on key 1 triggers the indicator monitor with reason 2.
    EXPECT_EQ(1, NotifyFormulaMonitors(2, reinterpret_cast<const uint8_t*>(&answer)));
    EXPECT_EQ(1, indicator->m_nPassRequest.load());
    EXPECT_EQ(2, indicator->m_nTriggerReason.load());
    // Key 2 is the selection monitor's, which has not been made, so the event wakes nothing and
    // the answer is 0.
    answer.m_lKey = 2;
    EXPECT_EQ(0, NotifyFormulaMonitors(1, reinterpret_cast<const uint8_t*>(&answer)));
    EXPECT_EQ(nullptr, GetSelectionMonitor(1));
}

TEST_F(FormulaMonitorTest, HitKeysAndTheHitStore) {
    const CycleRecord day{1, 0x10};
    // A key is the upper-case code, the period, then one kind and one side number, with zero parts
    // left out. From 0x10000 | 0x20 the kind takes 65536 and the side 32. Of two set bits in a
    // part the lower one counts: 0x40000 for the kind (262144) and 0x20 for the side (32). Without
    // a period the key is the bare code.
    const struct {
        const char* code;
        const CycleRecord* period;
        uint32_t kind, side;
        const char* key;
    } cases[] = {
        {"600000", &day, 0x10000 | 0x20, 0x10000 | 0x20, "600000,D1,65536,32"},
        {"600000", nullptr, 0x10000, 0x20, "600000"},
        {"sh6000", &day, 0, 0, "SH6000,D1"},
        {"600000", &day, 0x40000 | 0x80000, 0x40 | 0x20, "600000,D1,262144,32"},
        {"600000", &day, 0, 0x40, "600000,D1,64"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, MakeHitKey(c.code, c.period, c.kind, c.side)) << c.key;

    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    MonitorHitStore& store = monitor->HitStore();
    const uint32_t flags = 0x10000 | 0x20;
    TaskSignalList three = {MakeSignal(1, 1, 1), MakeSignal(2, 2, 2), MakeSignal(3, 3, 3)};
    store.Store(flags, 5, "600000", &day, three);
    EXPECT_TRUE(three.empty());
    TaskSignalList two = {MakeSignal(7, 7, 7), MakeSignal(8, 8, 8)};
    // Storing a shorter list under the same key does not shrink the stored one: two signals over
    // three leave three entries, the third one zeroed.
    store.Store(flags, 5, "600000", &day, two);
    std::optional<TaskSignalList> got = monitor->GetStoredHits("600000", &day, 0x10000, 0x20, 5);
    ASSERT_TRUE(got);
    ASSERT_EQ(3u, got->size());
    EXPECT_EQ(7, (*got)[0].m_nDate);
    EXPECT_EQ(8, (*got)[1].m_nDate);
    EXPECT_EQ(0, (*got)[2].m_nDate);
    EXPECT_EQ(0, (*got)[2].m_nIndex);

    // What the reader gets is a copy: changing it leaves the store alone.
    (*got)[0].m_nDate = 99;
    EXPECT_EQ(7, monitor->GetStoredHits("600000", &day, 0x10000, 0x20, 5)->front().m_nDate);
    EXPECT_FALSE(monitor->GetStoredHits("600001", &day, 0x10000, 0x20, 5));
    EXPECT_FALSE(monitor->GetStoredHits("600000", &day, 0x10000, 0x20, 6));
    MonitorHitStore::Inner inner;
    // Number 6 has no signals, but the inner map is filled for the key all the same, so a reader
    // can see which numbers do have some: here 5.
    monitor->GetStoredHits("600000", &day, 0x10000, 0x20, 6, &inner);
    EXPECT_EQ(1u, inner.count(5));

    store.ClearStored(flags, 5, "600000", &day);
    EXPECT_FALSE(monitor->GetStoredHits("600000", &day, 0x10000, 0x20, 5));
    TaskSignalList again = {MakeSignal(1, 1, 1)};
    store.Store(flags, 5, "600000", &day, again);
    monitor->StopAll();  // every stop clears the store
    EXPECT_TRUE(store.Empty());
}

TEST_F(FormulaMonitorTest, QuickAlarmChosenTwiceIsRemoved) {
    SaveTask("q", ".Indicate", {"600000"}, 0);
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    const StockInfo stock = TestStock("600000"), other = TestStock("600001");
    const SHORT params[2] = {5, 0};
    MonitorTask* task = nullptr;
    EXPECT_EQ(1, monitor->AddTask("q", {&stock}, 6, params, 0, &task, kScheduleQuickAlarm));
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(uint32_t{kScheduleEnabled | kScheduleQuickAlarm}, task->Flags());
    EXPECT_EQ(6, task->descriptor.m_pItem->m_wMarker);
    EXPECT_EQ(2, monitor->AddTask("q", {&other}, 6, params, 0));
    EXPECT_EQ(3, monitor->AddTask("q", {&stock}, 5, params, 0));  // another period is another alarm
    // The answer is 1 although two alarms remain, so it must not be read as the number of alarms
    // left.
    EXPECT_EQ(1, monitor->AddTask("q", {&stock}, 6, params, 0));  // the same again: removed
    ASSERT_EQ(2u, monitor->GetQuickAlarms().size());
    EXPECT_EQ(nullptr, monitor->FindTask("q", 6, params, &stock, 0));
    // Several stocks, each code once; list 1 never toggles.
    EXPECT_EQ(1, monitor->AddTask("q", {&stock, &other, &stock}, 6, params, 1, &task, 0, 7, 120));
    EXPECT_EQ(2, task->descriptor.m_stockSet.GetStockCount());
    EXPECT_EQ(7, task->SignalListNumber());
    EXPECT_EQ(120, MonitorTaskSettings::Of(task->descriptor).barsToRequest);
    EXPECT_EQ(0, monitor->AddTask("missing", {&stock}, 6, params, 0));
    EXPECT_EQ(0, monitor->AddTask("q", {&stock}, 6, params, 2));
    monitor->ClearTasks(0);
    EXPECT_TRUE(monitor->GetQuickAlarms().empty());
}

TEST_F(FormulaMonitorTest, StartMessagesAndAHitReport) {
    SaveTask("a", ".Indicate", {"600000", "600001"});
    SaveTask("b", ".Indicate", {"600001"});
    SaveTask("c", ".Indicate", {"600002"}, 0);  // not enabled
    SaveTask("d", ".Indicate", {});             // no stocks
    SaveTask("e", ".SelectStock", {"600003"});  // another monitor's
    // Tasks a and b are the ones that run: each sends its own bar request, and one quote request
    // covers both. 600000 ends at 11 and hits in task a; 600001 ends at 8 and hits in neither.
    PutBars(1, "600000", {9, 11});
    PutBars(1, "600001", {12, 8});
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitForHits(1));
    Settle();
    const std::vector<MonitorMessage> seen = Seen();
    ASSERT_EQ((std::vector<int>{kMonitorReset, kMonitorBarRequests, kMonitorBarRequests, kMonitorQuoteRequests,
                                kMonitorHit}),
              SeenCodes());
    EXPECT_EQ((std::vector<std::string>{"600000", "600001"}), seen[1].stocks);
    EXPECT_EQ(1, seen[1].periods);
    EXPECT_EQ((std::vector<std::string>{"600001"}), seen[2].stocks);
    EXPECT_EQ((std::vector<std::string>{"600000", "600001"}), seen[3].stocks);  // the shared stock once
    for (const MonitorMessage& m : seen) EXPECT_EQ(kIndicatorMonitor, m.kind);

    const MonitorMessage& hit = seen[4];
    EXPECT_EQ("600000", hit.stock);
    EXPECT_EQ("a", hit.task);
    EXPECT_EQ(2, hit.total);
    EXPECT_EQ(0, hit.index);
    ASSERT_TRUE(hit.barValues);
    EXPECT_FLOAT_EQ(11.0f, hit.barValues->m_fClose);
    // The unary plus hands the macro a temporary value and not a reference to the record's own
    // field.
    EXPECT_EQ(+hit.barValues->m_nDate, +hit.signal.m_nDate);
    EXPECT_EQ(1, +hit.signal.m_nIndex);
    EXPECT_TRUE(monitor->HasTasks());

    // A new answer for the key: one more pass.
    monitor->Trigger(1);
    ASSERT_TRUE(WaitForHits(2));
    monitor->StopAll();
    EXPECT_TRUE(monitor->WaitForWorkers(2000));
    EXPECT_FALSE(monitor->HasTasks());
}

TEST_F(FormulaMonitorTest, TwoGroupsReportHitsWithoutASignal) {
    CLargeSettings& d = TaskFile("g", ".Indicate", {"600000"});
    d.m_wKind = CLargeSettings::kGroupList;
    d.m_pGroups->m_groups.push_back(Group(false));
    d.m_pGroups->m_groups.back()->m_items.push_back(Item("MCOND", 2, kKindTrue));
    d.m_pGroups->m_groups.push_back(Group(false, 0, 5));
    d.m_pGroups->m_groups.back()->m_items.push_back(Item("MCOND", 2, kKindTrue));
    Save();
    PutBars(1, "600000", {11, 12});
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitForHits(1));
    const MonitorMessage hit = Seen().back();
    EXPECT_FALSE(hit.barValues);
    EXPECT_EQ(0, +hit.signal.m_nDate);
    EXPECT_EQ(0, +hit.signal.m_nIndex);
}

TEST_F(FormulaMonitorTest, EvaluatedTasksWithoutKeepMonitoringRestUntilRestart) {
    CLargeSettings& d = TaskFile("f", ".Indicate", {"600000"});
    d.m_stockSet.m_data.m_lParams[1] = 0;  // keep monitoring off
    Save();
    PutBars(1, "600000", {11});
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    const StockInfo stock = TestStock("600000");
    MonitorTask* listTask = nullptr;
    // One file feeds two tasks: Start loads one from it and list 1 holds the other, so the first
    // pass gives two hits.
    ASSERT_EQ(1, monitor->AddTask("f", {&stock}, 0, kNoParams, 1, &listTask));
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitForHits(2));  // the file task and the list task
    // Both tasks are marked evaluated by now, so the triggered pass passes them over and neither
    // hits nor evaluations grow.
    monitor->Trigger(1);
    Settle();
    EXPECT_EQ(2, CountOf(kMonitorHit));
    EXPECT_EQ(2, monitor->m_nEvaluationCount.load());
    EXPECT_TRUE(listTask->Flags() & kScheduleEvaluated);

    // A restart: the file task starts again with its file's flags, the list task keeps 0x2.
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitForHits(3));
    Settle();
    EXPECT_EQ(3, CountOf(kMonitorHit));
    // Start begins the evaluation count anew: the hits of the whole test go from 2 to 3, while the
    // count is 1, for the file task alone.
    EXPECT_EQ(1, monitor->m_nEvaluationCount.load());
}

TEST_F(FormulaMonitorTest, TimeWindowBoundsAreInclusive) {
    const int64_t day = timeutil::FromLocal(2024, 1, 5, 0, 0, 0);
    CLargeSettings& d = TaskFile("w", ".Indicate", {"600000"});
    // Parameter 3 switches the window on; 4 and 5 hold its start and end. Their date in 2020
    // differs from the clock's in 2024, so the time of day alone is compared: 09:30:00 and
    // 11:30:00 hit, 09:29:59 and 11:30:01 do not.
    d.m_stockSet.m_data.m_lParams[3] = 1;
    d.m_stockSet.m_data.m_lParams[4] = static_cast<LONG>(timeutil::FromLocal(2020, 3, 3, 9, 30, 0));
    d.m_stockSet.m_data.m_lParams[5] = static_cast<LONG>(timeutil::FromLocal(2020, 3, 3, 11, 30, 0));
    Save();
    PutBars(1, "600000", {11});
    struct Case {
        int secondsOfDay;
        int hits;
    } cases[] = {{11 * 3600 + 30 * 60, 1}, {11 * 3600 + 30 * 60 + 1, 0}, {9 * 3600 + 30 * 60, 1}, {9 * 3600 + 29 * 60 + 59, 0}};
    for (const Case& c : cases) {
        // The clock takes milliseconds, hence the factor 1000. It is set before the monitor is
        // made and goes after it, so the workers see the test time throughout.
        timeutil::ScopedTestClock clock((day + c.secondsOfDay) * 1000);
        auto monitor = Make(kIndicatorMonitor, ".Indicate");
        const int before = CountOf(kMonitorHit);
        ASSERT_TRUE(monitor->Start());
        if (c.hits) WaitFor([&] { return CountOf(kMonitorHit) > before; });
        Settle();
        EXPECT_EQ(c.hits, CountOf(kMonitorHit) - before) << c.secondsOfDay;
        monitor->StopAll();
        monitor->WaitForWorkers(2000);
    }
}

TEST_F(FormulaMonitorTest, TriggerDuringAPassRunsOneMorePassOnlyForTheGeneralWorker) {
    // The bars are stored under a number that goes with the monitor: 1 for the indicator monitor,
    // 4 for the trade monitor, and 2 for the selection monitor in the tests below.
    PutBars(1, "600000", {11});
    PutBars(4, "600000", {11});
    SaveTask("t", ".Indicate", {"600000"});
    SaveTask("t", ".Intelligent", {"600000"});
    const StockInfo stock = TestStock("600000");
    for (int kind : {kIndicatorMonitor, kIntelligentTradeMonitor}) {
        const bool general = kind == kIndicatorMonitor;
        auto monitor = Make(kind, general ? ".Indicate" : ".Intelligent");
        if (!general) {
            ASSERT_EQ(1, monitor->AddTask("t", {&stock}, 0, kNoParams, 1));
        }
        std::atomic<int> triggers{0};
        CFormulaMonitor* m = monitor.get();
        // The hit is handled while its pass is still running, so the trigger falls inside that
        // pass. The counter lets the first hit alone trigger; otherwise every pass of the general
        // worker would ask for another.
        onSeen = [&](const MonitorMessage& msg) {
            if (msg.code == kMonitorHit && msg.kind == kind && triggers++ == 0) m->Trigger(1);
        };
        const int before = CountOf(kMonitorHit);
        ASSERT_TRUE(monitor->Start());
        ASSERT_TRUE(WaitForHits(before + (general ? 2 : 1)));
        Settle();
        EXPECT_EQ(general ? 2 : 1, CountOf(kMonitorHit) - before) << kind;
        // The workers read the callback: it goes once they have stopped.
        monitor->StopAll();
        monitor->WaitForWorkers(2000);
        onSeen = nullptr;
    }
}

TEST_F(FormulaMonitorTest, TaskWithoutConditionsIsStillMarkedEvaluated) {
    SaveTask("n", ".Indicate", {"600000"});
    PutBars(1, "600000", {11});
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    const StockInfo stock = TestStock("600000");
    MonitorTask* task = nullptr;
    ASSERT_EQ(1, monitor->AddTask("n", {&stock}, 0, kNoParams, 1, &task));
    // The conditions are switched off in the loaded task, not in the file. The file is then
    // deleted, because Start would load a second task from it whose hit would spoil the count of
    // 0.
    task->descriptor.m_wKind = 0;
    files::DeleteFile((GetDirectory(DIR_INDICATE_CONDITION) + "n.Indicate").str());
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitFor([&] { return (task->Flags() & kScheduleEvaluated) != 0; }));
    Settle();
    EXPECT_EQ(0, CountOf(kMonitorHit));
}

TEST_F(FormulaMonitorTest, SelectionMonitorPausesFromTheSecondEvaluationAndLogsNothing) {
    SaveTask("s1", ".SelectStock", {"600000"});
    SaveTask("s2", ".SelectStock", {"600000"});
    PutBars(2, "600000", {11});
    for (int reason : {1, 2}) {
        auto monitor = Make(kSelectionMonitor, ".SelectStock");
        std::mutex lock;
        std::vector<int> pauses;
        // Waits of a second or more are recorded and skipped, so the test does not last minutes;
        // shorter ones sleep 1 ms to keep an idle worker from spinning. The function is called
        // from the worker's thread, hence the lock.
        monitor->SetWaitFunction([&](int ms, const std::function<bool()>&) {
            if (ms < 1000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            std::lock_guard<std::mutex> guard(lock);
            pauses.push_back(ms);
        });
        const int before = CountOf(kMonitorHit);
        monitor->Trigger(reason);
        ASSERT_TRUE(monitor->Start());
        ASSERT_TRUE(WaitFor([&] { return monitor->m_nEvaluationCount.load() >= 2; }));
        Settle();
        monitor->StopAll();
        // The wait function refers to lock and pauses, which are destroyed before the monitor, so
        // the workers must have stopped before the round ends.
        monitor->WaitForWorkers(2000);
        std::lock_guard<std::mutex> guard(lock);
        // Reason 2 runs without long pauses. With reason 1 there is one pause of 60000 ms fewer
        // than there are evaluations: two evaluations give one pause.
        if (reason == 2)
            EXPECT_TRUE(pauses.empty());
        else
            EXPECT_EQ(std::vector<int>(static_cast<size_t>(monitor->m_nEvaluationCount.load() - 1), 60000), pauses);
        EXPECT_GE(CountOf(kMonitorHit) - before, 2);
        EXPECT_FALSE(files::Exists(monitor->LogPath().str()));
    }
}

TEST_F(FormulaMonitorTest, StopEndsTheLongPauseAtOnce) {
    SaveTask("s1", ".SelectStock", {"600000"});
    SaveTask("s2", ".SelectStock", {"600000"});
    PutBars(2, "600000", {11});
    auto monitor = Make(kSelectionMonitor, ".SelectStock");
    ASSERT_TRUE(monitor->Start());
    // No wait function is set here, so the pause that comes with the second evaluation runs in
    // real time. A stop that waited it out would take a minute and break the five-second limit.
    ASSERT_TRUE(WaitFor([&] { return monitor->m_nEvaluationCount.load() >= 2; }));
    const auto begin = std::chrono::steady_clock::now();
    monitor->StopAll();
    EXPECT_TRUE(monitor->WaitForWorkers(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    // Start serves a restart the same way.
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitFor([&] { return monitor->m_nEvaluationCount.load() >= 2; }));
    // Start is called again with no stop in between, so it has to end the running pause itself and
    // have the tasks loaded when it returns.
    ASSERT_TRUE(monitor->Start());
    EXPECT_TRUE(monitor->HasTasks());
}

TEST_F(FormulaMonitorTest, RemovedListTaskOutlivesTheRunningPass) {
    PutBars(1, "600000", {11});
    SaveTask("r", ".Indicate", {"600000"});
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    const StockInfo stock = TestStock("600000");
    ASSERT_EQ(1, monitor->AddTask("r", {&stock}, 0, kNoParams, 0));
    // With the file gone, Start loads no task from it, so the hit comes from the list task.
    files::DeleteFile((GetDirectory(DIR_INDICATE_CONDITION) + "r.Indicate").str());
    CFormulaMonitor* m = monitor.get();
    // The task is removed and freed by the list while its hit is being reported.
    onSeen = [m](const MonitorMessage& msg) {
        // This runs on the worker's thread in the middle of the pass, so the pass must share
        // ownership of the task: if the list were its sole owner, the rest of the pass would use a
        // freed task.
        if (msg.code == kMonitorHit) m->ClearTasks(0);
    };
    ASSERT_TRUE(monitor->Start());
    ASSERT_TRUE(WaitForHits(1));
    Settle();
    // The list was cleared on the worker's thread: it is read once that
    // thread has stopped.
    monitor->StopAll();
    monitor->WaitForWorkers(2000);
    EXPECT_EQ("r", Seen().back().task);
    EXPECT_TRUE(monitor->GetQuickAlarms().empty());
}
