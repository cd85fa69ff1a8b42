#include "tasks/IntelligentSelectTask.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "app/LargeSettings.h"
#include "data/StockInfo.h"
#include "platform/GuiTask.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "tasks/BarSearch.h"
#include "tasks/ConditionText.h"
#include "tasks/GroupCombination.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"

namespace {

// One task as the slot runs it: the run copied from its descriptor on the
// GUI thread at the start, and (on the worker) its evaluator and groups.
struct TaskPlan {
    IntelligentTask* task = nullptr;
    std::unique_ptr<TaskRun> run;
    bool single = false;
    CString text;  // the single item's description
    std::unique_ptr<TaskEvaluator> evaluator;
};

struct Slot {
    TaskStateWord state{kTaskIdle};
    IntelligentTaskList* list = nullptr;
    TaskNotifyTarget notify;
    TaskBarLoader loader;
    IntelligentWaiter waiter;
    std::mutex waitLock;
    std::condition_variable wake;
    // Set on the GUI thread before the worker starts; the worker's own
    // while it runs.
    std::vector<TaskPlan> plans;
    bool plansComplete = false;
    int groupCount = 0;
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}

void Wait(IntelligentWait kind, int milliseconds, TaskStateWord& state) {
    Slot& slot = TheSlot();
    if (slot.waiter) {
        slot.waiter(kind, milliseconds, state);
        return;
    }
    std::unique_lock<std::mutex> guard(slot.waitLock);
    slot.wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [&state] { return !TaskKeepsRunning(state); });
}

// The copies of every task; false when a task or its conditions are missing.
bool PlanTasks(Slot& slot) {
    slot.plans.clear();
    if (!slot.list) return true;
    EnsureTaskEngine();
    for (IntelligentTask* task : *slot.list) {
        CLargeSettings* descriptor = task ? task->m_pDescriptor : nullptr;
        if (!descriptor) return false;
        TaskPlan plan;
        plan.task = task;
        plan.single = descriptor->m_pItem &&
                      ((descriptor->m_wKind & CLargeSettings::kSingleItem) || !descriptor->m_pGroups);
        if (!plan.single && !descriptor->m_pGroups) return false;
        plan.run = SnapshotTaskRun(*descriptor, task->m_stocks, GetTaskLibrary());
        plan.run->loadBars = slot.loader ? slot.loader : GetTaskBarLoader();
        plan.run->readField = GetTaskFieldReader();
        if (plan.single) plan.text = DescribeConditionItem(*descriptor->m_pItem, GetTaskLibrary());
        slot.plans.push_back(std::move(plan));
    }
    return true;
}

void EvaluateWatchItem(TaskEvaluator& evaluator, TaskEvalItem& item) {
    const TaskRun& run = evaluator.Run();
    item.hits = 0;
    if (item.IsDataField()) {
        evaluator.EvaluateItem(item, false);
        return;
    }
    try {
        if (!evaluator.Prepare(item)) return;
        const std::vector<BarRecord>* bars = evaluator.Bars(item.cycle);
        int from = 0, to = 0;
        if (!bars || !SelectionWindow(*bars, run.endDate, run.startDate, from, to)) return;
        if (!evaluator.Calculate(item, from, to)) return;
        item.hits = evaluator.EvaluateKind(item, run.Has(CLargeSettings::kTaskAllBars));
    } catch (...) {
        item.hits = 0;
        item.out = KindOutput{};
    }
}

// One item gives all its signals; with several, one-suffices takes the
// first signal of the first item that has any, every-item fails on an item
// without signals and otherwise takes the last item's first signal.
TaskSignalList CombineWatchGroup(const TaskEvalGroup& group) {
    if (group.items.size() == 1) return group.items.front()->out.signals;
    if (!group.allItems) {
        for (const auto& item : group.items)
            if (!item->out.signals.empty()) return {item->out.signals.front()};
        return {};
    }
    for (const auto& item : group.items)
        if (item->out.signals.empty()) return {};
    return {group.items.back()->out.signals.front()};
}

// One group: its results; several: the later groups' results in their span
// windows of a first-group result.
size_t CountMatches(TaskPlan& plan, const StockInfo& stock) {
    TaskEvaluator& evaluator = *plan.evaluator;
    const TaskRun& run = *plan.run;
    evaluator.BeginStock(stock);
    std::vector<TaskSignalList> results;
    std::vector<GroupSpans> spans;
    for (TaskEvalGroup& group : evaluator.Groups()) {
        for (auto& item : group.items) EvaluateWatchItem(evaluator, *item);
        group.results = CombineWatchGroup(group);
        results.push_back(group.results);
        spans.push_back(GroupSpans{group.nearSpan, group.farSpan});
    }
    if (results.size() == 1) return results.front().size();
    const TaskDates defaults{static_cast<int16_t>(run.startDate), run.endDate};
    return CollectGroupMatches(results, spans, defaults).size();
}

// Reports a hit; false when the window answered 0.
bool SendHit(Slot& slot, TaskPlan& plan, int taskIndex, const StockInfo& stock) {
    IntelligentHit hit;
    hit.m_nStamp = IntelligentHitStamp(timeutil::NowSeconds());
    hit.m_code = stock.m_code;
    hit.m_strText = plan.text;
    hit.m_nTaskIndex = taskIndex;
    hit.m_pTask = plan.task;
    return slot.notify.Send(kIntelligentHitCode, reinterpret_cast<LPARAM>(&hit)) != 0;
}

// Passes over the tasks until a stop or a broken group layout.
void RunPasses(Slot& slot, TaskStateWord& state) {
    if (slot.plans.empty()) return;
    IntelligentTask& first = *slot.plans.front().task;
    while (TaskKeepsRunning(state)) {
        const int64_t passStart = timeutil::NowSeconds();
        bool evaluated = false;
        for (size_t t = 0; t < slot.plans.size(); ++t) {
            TaskPlan& plan = slot.plans[t];
            IntelligentTask& task = *plan.task;
            if (!task.m_nEnabled) continue;
            for (const StockInfo* stock : task.m_stocks) {
                if (!TaskKeepsRunning(state) || task.m_nEndGroup < task.m_nFirstGroup ||
                    slot.groupCount < task.m_nEndGroup)
                    return;
                if (!stock) continue;
                evaluated = true;
                if (slot.notify && CountMatches(plan, *stock) > 0 && !SendHit(slot, plan, static_cast<int>(t), *stock))
                    task.m_nEnabled = 0;
                const int pause = std::clamp(static_cast<int>(task.m_stocks.size()), 50, 500);
                Wait(IntelligentWait::kAfterStock, pause, state);
            }
        }
        if (!TaskKeepsRunning(state)) return;
        ++first.m_nPasses;
        const int64_t took = timeutil::NowSeconds() - passStart;
        int64_t rest = (first.m_nInterval - took) * 1000;
        // A pass with nothing to watch would otherwise spin.
        if (rest <= 0 && !evaluated) rest = 1000;
        if (rest > 0) Wait(IntelligentWait::kAfterPass, static_cast<int>(std::min<int64_t>(rest, INT32_MAX)), state);
    }
}

void RunIntelligentWorker(TaskStateWord& state) {
    Slot& slot = TheSlot();
    if (BeginTaskWorker(state)) {
        try {
            if (BuildIntelligentGroups()) {
                EnsureIntelligentEngine();
                RunPasses(slot, state);
            }
        } catch (...) {
            // The run ends; the window is still told.
        }
    }
    try {
        if (slot.notify) slot.notify.Send(kIntelligentHitCode, 0);
    } catch (...) {
    }
    ClearIntelligentGroups();
    // The plans point into the caller's tasks, which may go once the run
    // has ended: nothing of them is kept for a later call.
    slot.plans.clear();
    slot.plansComplete = false;
    EndTaskWorker(state);
}

}  // namespace

TaskStateWord& IntelligentTaskState() { return TheSlot().state; }
void SetIntelligentTaskList(IntelligentTaskList* list) { TheSlot().list = list; }
void SetIntelligentNotifyWindow(CWnd* window) { TheSlot().notify = MakeWindowNotifyTarget(window); }
void SetIntelligentNotifyTarget(TaskNotifyTarget target) { TheSlot().notify = std::move(target); }
void SetIntelligentWaiter(IntelligentWaiter waiter) { TheSlot().waiter = std::move(waiter); }

int StartIntelligentTask() {
    Slot& slot = TheSlot();
    // Only an idle slot starts: with a stop pending the old worker still
    // uses the slot's groups.
    if (slot.state.load() != kTaskIdle) return 1;
    EnsureIntelligentEngine();
    slot.plansComplete = PlanTasks(slot);
    const int started = StartTaskThread([](TaskStateWord* state) { RunIntelligentWorker(*state); }, &slot.state);
    return started ? 0 : -1;
}

void StopIntelligentTask() {
    Slot& slot = TheSlot();
    if (!RequestTaskStop(slot.state)) return;
    {
        std::lock_guard<std::mutex> guard(slot.waitLock);
    }
    slot.wake.notify_all();
    Sleep(100);
}

void ReleaseIntelligentEngine() {
    StopIntelligentTask();
    TaskStateWord& state = TheSlot().state;
    auto idle = [&state] { return state.load() == kTaskIdle; };
    if (guitask::IsGuiThread()) {
        guitask::WaitServingGui(idle, std::chrono::seconds(5));
    } else {
        for (int i = 0; i < 500 && !idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loader copy goes with the engine; the next start takes the loader of then.
    if (idle()) TheSlot().loader = nullptr;
}

int EnsureIntelligentEngine() {
    Slot& slot = TheSlot();
    if (!slot.loader) slot.loader = GetTaskBarLoader();
    return 1;
}

void ClearIntelligentGroups() {
    Slot& slot = TheSlot();
    for (TaskPlan& plan : slot.plans) plan.evaluator.reset();
    slot.groupCount = 0;
}

int BuildIntelligentGroups() {
    Slot& slot = TheSlot();
    ClearIntelligentGroups();
    if (!slot.plansComplete) return 0;
    for (TaskPlan& plan : slot.plans) {
        plan.task->m_nFirstGroup = slot.groupCount;
        plan.evaluator = std::make_unique<TaskEvaluator>(*plan.run, plan.single, false);
        slot.groupCount += static_cast<int>(plan.evaluator->Groups().size());
        plan.task->m_nEndGroup = slot.groupCount;
    }
    return 1;
}

int32_t IntelligentHitStamp(int64_t seconds) {
    std::tm local{};
    if (!timeutil::ToLocal(seconds, local)) return 0;
    return (local.tm_mon + 1) * 1000000 + local.tm_mday * 10000 + local.tm_hour * 100 + local.tm_min;
}
