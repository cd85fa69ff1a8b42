// The intelligent selection: passes, hits and their answers, the waits and
// the end of a run.
#include "TaskFixture.h"

#include <atomic>
#include <thread>

#include "platform/Time.h"
#include "tasks/IntelligentSelectTask.h"

namespace {

// Splits the numbers by division: 20240305 and 930 become 2024, 3, 5, 9 and 30. The result is in
// milliseconds, as the test clock takes it.
int64_t LocalMs(int yyyymmdd, int hhmm) {
    return timeutil::FromLocal(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, hhmm / 100, hhmm % 100, 0) *
           1000;
}

// The values are copied out of the engine's record during the call, so a test can check them after
// the run. The pointer serves to compare identity.
struct Hit {
    int stamp = 0;
    std::string code, text;
    int task = -1, kind = 0;
    const IntelligentTask* pointer = nullptr;
};

// Runs the selection on the test's own thread: a start queues its function and RunPending executes
// it. Hits land in hits, the end of a run in ends, and waits are recorded instead of slept.
class IntelligentSelectTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        IntelligentTaskState().store(kTaskIdle);
        AddFormula("UP25", "A:C>25;", 2);
        up = AddStock("600001", TaskBars({10, 20, 30, 40, 50}));  // 2024-01-01 to 01-05
        none = AddStock("600002", {});
        TaskNotifyTarget target;
        target.send = [this](WPARAM code, LPARAM lParam) -> LRESULT {
            EXPECT_EQ(code, static_cast<WPARAM>(kIntelligentHitCode));
            // A null record is the end of the run, not a hit.
            if (!lParam) {
                ++ends;
                return 0;
            }
            const auto& h = *reinterpret_cast<const IntelligentHit*>(lParam);
            hits.push_back(Hit{h.m_nStamp, h.m_code.GetCode().str(), h.m_strText.str(), h.m_nTaskIndex, h.m_wKind,
                               h.m_pTask});
            // Without an answer from the test a hit returns 1, which leaves its task switched on.
            return answer ? answer(hits.back()) : 1;
        };
        SetIntelligentNotifyTarget(target);
        // Stops after `passes` passes; waits take no time.
        SetIntelligentWaiter([this](IntelligentWait kind, int ms, TaskStateWord& state) {
            waits.emplace_back(kind, ms);
            if (onWait) onWait(kind, ms);
            // Waits after a stock do not count here. With passes at 1 the first wait after a pass
            // requests the stop; without that request the run would go on to another pass.
            if (kind == IntelligentWait::kAfterPass && ++passWaits >= passes) RequestTaskStop(state);
        });
        SetIntelligentTaskList(&list);
    }
    void TearDown() override {
        // A start that a test left queued is run first, while the list, the target and the waiter
        // it uses are still in place.
        RunPending();
        SetIntelligentTaskList(nullptr);
        SetIntelligentNotifyTarget(TaskNotifyTarget{});
        SetIntelligentWaiter(nullptr);
        IntelligentTaskState().store(kTaskIdle);
        TaskFixture::TearDown();
    }

    // A task watching `watched` for close > 25 at the end of a window of n
    // bars ending before `endDate`.
    IntelligentTask& AddTask(std::vector<const StockInfo*> watched, int endDate = 20240105, int n = 0,
                             std::unique_ptr<CGroupItem> item = Item("UP25", 2, 8)) {
        auto settings = std::make_unique<CLargeSettings>();
        settings->m_wKind = CLargeSettings::kSingleItem;
        settings->m_pItem = std::move(item);
        settings->m_lEndDate = endDate;
        // The start date field carries a number of bars here, not a date.
        settings->m_lStartDate = n;
        auto task = std::make_unique<IntelligentTask>();
        // The address stays valid when settings is moved into descriptors below, since moving a
        // unique_ptr does not move its object.
        task->m_pDescriptor = settings.get();
        task->m_stocks = std::move(watched);
        task->m_nInterval = 1;
        // The list holds bare pointers; tasks owns the objects. Clearing the list therefore frees
        // nothing, and the returned reference survives later additions.
        list.push_back(task.get());
        descriptors.push_back(std::move(settings));
        tasks.push_back(std::move(task));
        return *tasks.back();
    }
    // Gives the answer of the start, 0 when accepted and 1 when refused, after the queued run has
    // finished.
    int StartAndRunSlot() {
        const int result = StartIntelligentTask();
        RunPending();
        return result;
    }

    StockInfo* up = nullptr;
    StockInfo* none = nullptr;
    IntelligentTaskList list;
    std::vector<std::unique_ptr<CLargeSettings>> descriptors;
    std::vector<std::unique_ptr<IntelligentTask>> tasks;
    std::vector<Hit> hits;
    int ends = 0;
    std::function<LRESULT(const Hit&)> answer;
    std::vector<std::pair<IntelligentWait, int>> waits;
    std::function<void(IntelligentWait, int)> onWait;
    int passes = 1, passWaits = 0;
    // Passes take no time unless a test says so.
    timeutil::ScopedTestClock clock{LocalMs(20240305, 930)};
};

TEST_F(IntelligentSelectTaskTest, AStartIsRefusedUnlessTheSlotIsIdle) {
    AddTask({up});
    EXPECT_EQ(StartIntelligentTask(), 0);
    // The function is queued but has not run, so the slot rests in the starting state, which
    // already refuses a second start.
    EXPECT_EQ(IntelligentTaskState().load(), kTaskStarting);
    EXPECT_EQ(StartIntelligentTask(), 1);
    IntelligentTaskState().store(kTaskStopRequested);
    EXPECT_EQ(StartIntelligentTask(), 1);
    // Puts back the state that the accepted start had set, so the queued run does not find a stop
    // request.
    IntelligentTaskState().store(kTaskStarting);
    // The two refused starts queued nothing.
    EXPECT_EQ(pending.size(), 1u);
    RunPending();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);
    // The batch engine's state is its own.
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
}

TEST_F(IntelligentSelectTaskTest, AHitAnsweredWithZeroSwitchesItsTaskOffForTheNextPasses) {
    IntelligentTask& first = AddTask({up, none, up});
    IntelligentTask& second = AddTask({up});
    passes = 2;
    answer = [](const Hit& hit) { return hit.task == 0 ? 0 : 1; };
    ASSERT_EQ(StartAndRunSlot(), 0);
    std::vector<int> taskOfHit;
    for (const Hit& h : hits) taskOfHit.push_back(h.task);
    // In the first pass task 0 hits twice, as its stock is listed twice, and the answer 0 to the
    // first hit does not hold back the second. Task 1 hits once in each pass, which gives 0, 0, 1,
    // 1.
    EXPECT_EQ(taskOfHit, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(first.m_nEnabled, 0);
    EXPECT_EQ(second.m_nEnabled, 1);
    EXPECT_EQ(first.m_nPasses, 2);
    // Task 1 was watched in both passes and still holds 0, so this field is no count of the passes
    // run.
    EXPECT_EQ(second.m_nPasses, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);
}

TEST_F(IntelligentSelectTaskTest, AHitCarriesItsStampCodeTaskAndItemText) {
    clock.Set(LocalMs(20240305, 931));
    AddTask({none});
    IntelligentTask& watched = AddTask({up});
    ASSERT_EQ(StartAndRunSlot(), 0);
    ASSERT_EQ(hits.size(), 1u);
    // Month, day, hour and minute in decimal places: 3 * 1000000 + 5 * 10000 + 931. The year is
    // dropped and the month has no leading zero.
    EXPECT_EQ(hits[0].stamp, 3050931);
    EXPECT_EQ(hits[0].code, "600001");
    // The position in the list, counted from 0; the task without a hit before it keeps its place.
    EXPECT_EQ(hits[0].task, 1);
    EXPECT_EQ(hits[0].kind, 1);
    EXPECT_EQ(hits[0].pointer, &watched);
    EXPECT_FALSE(hits[0].text.empty());
    EXPECT_EQ(IntelligentHitStamp(LocalMs(20241231, 2359) / 1000), 12312359);
}

TEST_F(IntelligentSelectTaskTest, TheWindowIsTheNBarsBeforeTheEndDate) {
    // Closes 10 20 30 40 50 on 01-01 to 01-05; close > 25 on the window's
    // last bar.
    struct Case {
        int endDate, n;
        bool hit;
    } cases[] = {{20240104, 2, true}, {20240103, 2, false}, {20240104, 0, true},
                 {20240104, 9, true}, {20240101, 0, false}, {20240110, 1, true}};
    // End date 20240104 with n = 2 takes the bars of 01-02 and 01-03, and 30 passes. End date
    // 20240103 ends on 20 and fails. An n of 0 takes all earlier bars, 9 takes the three there
    // are, and 20240101 leaves no bar and no hit.
    for (const Case& c : cases) {
        list.clear();
        hits.clear();
        passWaits = 0;
        AddTask({up}, c.endDate, c.n);
        ASSERT_EQ(StartAndRunSlot(), 0);
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u) << c.endDate << " " << c.n;
    }
}

TEST_F(IntelligentSelectTaskTest, AStockWithoutTheFieldValueIsNoHit) {
    fields["600001/10049"] = 3;  // below 5; 600002 has no value
    // A missing value read as 0 would be below 5 and count as a hit, so the single hit shows that
    // the stock is skipped.
    AddTask({up, none}, 20240105, 0, Item("", 18, 1, "10049", "5"));
    ASSERT_EQ(StartAndRunSlot(), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].code, "600001");
}

TEST_F(IntelligentSelectTaskTest, WaitsFollowTheStockCountAndTheRestOfTheInterval) {
    AddTask(std::vector<const StockInfo*>(10, none)).m_nInterval = 60;
    AddTask(std::vector<const StockInfo*>(2000, none));
    bool first = true;
    onWait = [&](IntelligentWait kind, int) {
        // Moves the clock at the first wait, so the pass seems to have taken 10 seconds.
        if (kind == IntelligentWait::kAfterStock && first) clock.Advance(10000);  // a pass of 10 s
        first = false;
    };
    ASSERT_EQ(StartAndRunSlot(), 0);
    // One wait for each of the 10 + 2000 stocks and one after the pass.
    ASSERT_EQ(waits.size(), 2011u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(waits[i].second, 50);
    for (size_t i = 10; i < 2010; ++i) EXPECT_EQ(waits[i].second, 500);
    // The first task's 60 seconds less the 10 already spent; the second task's interval of 1 does
    // not shorten it.
    EXPECT_EQ(waits.back(), std::make_pair(IntelligentWait::kAfterPass, 50000));
}

TEST_F(IntelligentSelectTaskTest, AStopEndsTheRunWithANullHitAndAnEmptyListEndsAtOnce) {
    AddTask({up, up, up});
    // The stop comes in the wait after the first stock, so two of the three possible hits are not
    // reported.
    onWait = [](IntelligentWait, int) { StopIntelligentTask(); };
    ASSERT_EQ(StartAndRunSlot(), 0);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);

    list.clear();
    hits.clear();
    waits.clear();
    ends = 0;
    ASSERT_EQ(StartAndRunSlot(), 0);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);
}

TEST_F(IntelligentSelectTaskTest, AStopEndsTheRealWaitAtOnce) {
    // Null for the starter and the waiter brings back the real thread and the real wait, which the
    // fixture had replaced.
    SetTaskThreadStarter(nullptr);
    SetIntelligentWaiter(nullptr);
    // The stock has no bars and gives no hit, so the one call expected at the target is the end.
    AddTask({none}).m_nInterval = 3600;
    std::atomic<int> ended{0};
    TaskNotifyTarget target;
    target.send = [&ended](WPARAM, LPARAM lParam) -> LRESULT {
        if (!lParam) ended = 1;
        return 1;
    };
    SetIntelligentNotifyTarget(target);
    ASSERT_EQ(StartIntelligentTask(), 0);
    // Into the hour's wait after the pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto before = std::chrono::steady_clock::now();
    StopIntelligentTask();
    // The ten seconds keep a failing test from hanging. The claim itself is the two seconds below,
    // against an interval of an hour.
    while (IntelligentTaskState().load() != kTaskIdle &&
           std::chrono::steady_clock::now() - before < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(ended.load(), 1);

    // The program's end stops a running selection and waits for it.
    ended = 0;
    ASSERT_EQ(StartIntelligentTask(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // No polling follows, because the release must return after the run has ended.
    ReleaseIntelligentEngine();
    EXPECT_EQ(IntelligentTaskState().load(), kTaskIdle);
    EXPECT_EQ(ended.load(), 1);
}

}  // namespace

TEST_F(IntelligentSelectTaskTest, AnEndedRunKeepsNothingOfTheCallersTasks) {
    AddTask({up});
    ASSERT_EQ(StartAndRunSlot(), 0);
    EXPECT_EQ(ends, 1);
    // The caller frees its list after the run; a later build has no
    // tasks to write into.
    std::unique_ptr<IntelligentTask> gone = std::move(tasks.back());
    tasks.pop_back();
    list.clear();
    // A value the test can recognize: a build that still knew this task would write its group
    // numbers over the -7.
    gone->m_nFirstGroup = gone->m_nEndGroup = -7;
    EXPECT_EQ(BuildIntelligentGroups(), 0);
    EXPECT_EQ(gone->m_nFirstGroup, -7);
    EXPECT_EQ(gone->m_nEndGroup, -7);
}
