// The formula monitors' workers: the general worker (indicator alarms and
// selection) and the two intelligent workers, and the evaluation of one
// task over its stocks.
#include <cstring>
#include <ctime>

#include "app/NameTables.h"
#include "app/PacketRecords.h"
#include "data/MonitorTaskFiles.h"
#include "data/QuoteCache.h"
#include "data/StockInfo.h"
#include "platform/Time.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/GroupCombination.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"

// One task as a worker holds it: the task (shared with its list, or the
// worker's own for a file task), its stocks, the run with the formula
// copies taken when the worker started, and its evaluator.
struct MonitorContextTask {
    std::shared_ptr<MonitorTask> task;
    std::vector<StockInfo> stockValues;
    // Points into stockValues, which must not grow or be reassigned once these are taken.
    std::vector<StockInfo*> stocks;
    // Held by pointer so that its address survives a move of this struct, and declared before the
    // evaluator built from it, so it is destroyed after it.
    std::unique_ptr<TaskRun> run;
    std::unique_ptr<TaskEvaluator> evaluator;
    // Read once when the context is built; a running worker doesn't see later changes to the
    // descriptor's settings.
    MonitorTaskSettings settings;
};

// One worker's tasks. RunWorker holds it through a shared pointer taken by value, so it lives as
// long as the worker runs.
struct MonitorContext {
    std::vector<MonitorContextTask> tasks;
};

namespace {

// These kinds take no file tasks or quick alarms, keep the pass request set during a pass and
// empty the hit store when the worker ends.
bool IsIntelligent(int kind) { return kind == kIntelligentTradeMonitor || kind == kIntelligentSignalMonitor; }

TaskBarLoader QuoteCacheLoader(int key) {
    return [key](const StockInfo& stock, const CycleRecord& cycle, bool, std::vector<BarRecord>& bars) {
        BarRequestHead request{};
        request.m_nPeriod = static_cast<int16_t>(cycle.m_wCount);
        request.m_nKind = static_cast<int16_t>(cycle.m_wUnit);
        request.m_code = stock.m_code;
        // An empty series counts as a failed load, even when the cache copied it successfully.
        return GetQuoteCache(key)->CopySeries(&stock.m_code, &request, bars) && !bars.empty();
    };
}

// The time of day of a window bound on the pass's local date.
int64_t TodayAt(int64_t passTime, LONG bound) {
    std::tm day{}, clock{};
    if (!timeutil::ToLocal(passTime, day) || !timeutil::ToLocal(bound, clock)) return -1;
    return timeutil::FromLocal(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, clock.tm_hour, clock.tm_min,
                               clock.tm_sec);
}

bool InTimeWindow(const MonitorTaskSettings& settings, int64_t passTime) {
    if (!settings.windowEnabled) return true;
    const int64_t start = TodayAt(passTime, settings.windowStart);
    const int64_t end = TodayAt(passTime, settings.windowEnd);
    // Both ends are inclusive. A bound that can't be converted arrives as -1: as the end it shuts
    // the window, as the start it sets no lower limit.
    return start <= passTime && passTime <= end;
}

// The signals of one item kept for its group: those within the task's
// dates (every one for a data-field item or no start date).
TaskSignalList WithinDates(const TaskEvalItem& item, const TaskSignalList& signals, const TaskDates& dates) {
    if (item.IsDataField()) return signals;
    TaskSignalList kept;
    // The order is kept, because ReportHits takes the first kept signal as the hit to report.
    for (const TaskSignal& s : signals)
        if (dates.Contains(s.m_nDate)) kept.push_back(s);
    return kept;
}

// kDelete drops only the history just computed and leaves the store as it was; kClear also erases
// the stored list.
enum class HistoryAction { kDelete, kStore, kClear };

// The trade-signal flag decides first, and only for the two intelligent kinds. An indicator
// monitor stores when its history option is set; every remaining combination clears.
HistoryAction HistoryRule(uint32_t flags, int kind, const MonitorTaskSettings& settings) {
    if ((flags & kScheduleTradeSignals) && kind == kIntelligentTradeMonitor) return HistoryAction::kDelete;
    if ((flags & kScheduleTradeSignals) && kind == kIntelligentSignalMonitor) return HistoryAction::kStore;
    if (settings.historyOption && kind == kIndicatorMonitor) return HistoryAction::kStore;
    return HistoryAction::kClear;
}

}  // namespace

// Runs one worker's loop: start messages, then a pass over the tasks for each request. A pass goes
// from RunTask through EvaluateTask and EvaluateStock to ApplyHistory and ReportHits. It holds
// references only, so monitor, record and context must outlive Run.
struct MonitorWorker {
    CFormulaMonitor& monitor;
    MonitorThreadRecord& record;
    MonitorContext& context;

    bool Running() const { return record.state.load() == MonitorThreadRecord::kRunning; }

    LRESULT Send(WPARAM code, const void* parameter) {
        if (!monitor.m_notify.IsLive()) return 0;
        return monitor.m_notify.Send(code, reinterpret_cast<LPARAM>(parameter));
    }

    // 104, then 102 per enabled task with stocks and periods, then 103.
    void SendStartMessages() {
        // The records sent here and the lists they point to are locals, so a receiver may use them
        // only during the call.
        TaskValueRecord reset;
        reset.m_nKind = monitor.Kind();
        reset.m_pMonitor = &monitor;
        Send(kMonitorReset, &reset);
        std::map<CString, StockInfo*> all;
        for (MonitorContextTask& t : context.tasks) {
            if (!Running()) break;
            if (!(t.task->Flags() & kScheduleEnabled) || t.stocks.empty()) continue;
            std::vector<StockInfo*> stocks = t.stocks;
            // Collected before the period check, so a task without periods still gets its quotes
            // requested. A stock found in several tasks is entered once, as the first task's
            // object.
            for (StockInfo* stock : stocks) all.emplace(stock->GetCode(), stock);
            std::vector<CycleRecord> periods;
            std::vector<int> codes;
            t.task->descriptor.CollectCycles(periods, codes);
            if (periods.empty()) continue;
            TaskValueRecord bars;
            bars.m_nKind = monitor.Kind();
            bars.m_pMonitor = &monitor;
            bars.m_pStocks = &stocks;
            bars.m_pPeriods = &periods;
            bars.m_pDescriptor = &t.task->descriptor;
            Send(kMonitorBarRequests, &bars);
        }
        if (all.empty() || !Running()) return;
        TaskValueRecord quotes;
        quotes.m_nKind = monitor.Kind();
        quotes.m_pMonitor = &monitor;
        quotes.m_pStockMap = &all;
        Send(kMonitorQuoteRequests, &quotes);
    }

    void Run() {
        const bool intelligent = IsIntelligent(monitor.Kind());
        SendStartMessages();
        // Requests the first pass itself, so the loop evaluates at once instead of waiting for a
        // trigger.
        monitor.m_nPassRequest.store(1);
        monitor.m_nEvaluationCount.store(0);
        if (intelligent) monitor.m_nTriggerReason.store(0);
        while (Running()) {
            const int64_t passTime = timeutil::NowSeconds();
            if (monitor.m_nPassRequest.load() <= 0) {
                // After the wait the loop starts over, so a stop is noticed and the next pass gets
                // a fresh time.
                monitor.Wait(record, intelligent ? 20 : 100, true);
                continue;
            }
            // Cleared before the pass, so a request arriving while the tasks run leads to another
            // pass. The intelligent kinds clear it afterwards, which absorbs requests made during
            // the pass.
            if (!intelligent) monitor.m_nPassRequest.store(0);
            for (MonitorContextTask& t : context.tasks) {
                if (!Running()) break;
                RunTask(t, passTime);
            }
            if (intelligent) {
                monitor.m_nPassRequest.store(0);
                // Reason 3 lasts for one pass of the signal monitor; other reasons are left
                // standing.
                if (monitor.Kind() == kIntelligentSignalMonitor && monitor.m_nTriggerReason.load() == 3)
                    monitor.m_nTriggerReason.store(0);
            }
        }
        if (intelligent) monitor.m_hits.Clear();
    }

    void RunTask(MonitorContextTask& t, int64_t passTime) {
        const uint32_t flags = t.task->Flags();
        if (!(flags & kScheduleEnabled) || t.stocks.empty()) return;
        // A task already evaluated runs again only with keepMonitoring set. The flag sits on the
        // task itself, so for a task shared with a list it outlasts this worker.
        if ((flags & kScheduleEvaluated) && t.settings.keepMonitoring == 0) return;
        // Returns before the task is marked as evaluated, so a task outside its window is tried
        // again on later passes.
        if (!InTimeWindow(t.settings, passTime)) return;
        record.descriptor.store(&t.task->descriptor);
        record.schedule.store(&t.task->schedule);
        EvaluateTask(t);
        monitor.m_nEvaluationCount.fetch_add(1);
        // Set even when the evaluation threw or was cut short by a stop, since EvaluateTask
        // returns normally in both cases.
        t.task->SetFlags(kScheduleEvaluated);
        // The count already includes this evaluation: the first one goes on without a pause, and
        // from the second on the worker waits 60000 after each task. Reason 2 skips both the reset
        // and the wait.
        if (monitor.Kind() == kSelectionMonitor && monitor.m_nTriggerReason.load() != 2) {
            monitor.m_nTriggerReason.store(0);
            if (monitor.m_nEvaluationCount.load() > 1) monitor.Wait(record, 60000, false);
        }
    }

    void EvaluateTask(MonitorContextTask& t) {
        if (!t.evaluator) return;
        try {
            TaskEvaluator& evaluator = *t.evaluator;
            const uint32_t flags = t.task->Flags();
            const HistoryAction action = HistoryRule(flags, monitor.Kind(), t.settings);
            // Set anew on each evaluation, because the action depends on the task's flags and they
            // can change between passes.
            for (TaskEvalGroup& group : evaluator.Groups())
                for (auto& item : group.items) item->history = action == HistoryAction::kStore;
            const int total = static_cast<int>(t.stocks.size());
            for (int i = 0; i < total && Running(); ++i) EvaluateStock(t, action, i, total);
        } catch (...) {
            // This evaluation ends; the worker goes on with the next task.
        }
    }

    void EvaluateStock(MonitorContextTask& t, HistoryAction action, int index, int total) {
        TaskEvaluator& evaluator = *t.evaluator;
        const StockInfo& stock = *t.stocks[static_cast<size_t>(index)];
        const TaskDates dates{t.run->startDate, t.run->endDate};
        evaluator.BeginStock(stock);
        int barCount = 0;
        const TaskEvalItem* lastItem = nullptr;
        TaskSignalList history;
        for (TaskEvalGroup& group : evaluator.Groups()) {
            // A stop between groups leaves before history or hits are handled, so a partly
            // evaluated stock is neither stored nor reported.
            if (!Running()) return;
            std::vector<ItemSignals> items, histories;
            for (auto& item : group.items) {
                evaluator.EvaluateItem(*item, t.run->Has(CLargeSettings::kTaskAllBars));
                // Overwritten by each item: the last item of the last group supplies the bar count
                // for the report and the period for the hit key.
                barCount = item->barCount;
                lastItem = item.get();
                items.push_back(ItemSignals{item->IsDataField(), item->out.signals});
                histories.push_back(ItemSignals{item->IsDataField(), item->out.history});
            }
            // A single item's history is kept unfiltered while its results are cut to the task's
            // dates; with several items both are combined under those dates. History is assigned,
            // not appended, so the last group's remains.
            if (group.items.size() == 1) {
                history = histories.front().signals;
                group.results = WithinDates(*group.items.front(), items.front().signals, dates);
            } else {
                history = CombineGroupSignals(histories, group.allItems, dates);
                group.results = CombineGroupSignals(items, group.allItems, dates);
            }
        }
        if (!lastItem) return;
        // Comes before the report, so the store is already up to date for this stock when the hit
        // message goes out.
        ApplyHistory(t, action, stock, lastItem->cycle, history);
        ReportHits(t, stock, *lastItem, index, total, barCount);
    }

    void ApplyHistory(MonitorContextTask& t, HistoryAction action, const StockInfo& stock, const CycleRecord& period,
                      TaskSignalList& history) {
        const CString code = stock.GetCode();
        // Store returns early on an empty history, so a stock without new history signals keeps
        // its earlier list.
        if (action == HistoryAction::kStore)
            monitor.m_hits.Store(t.task->Flags(), t.task->SignalListNumber(), code, &period, history);
        else if (action == HistoryAction::kClear)
            monitor.m_hits.ClearStored(t.task->Flags(), t.task->SignalListNumber(), code, &period);
        history.clear();
    }

    // One group: its results are the hits. Several: the later groups'
    // results in their span windows of the first group's first result.
    void ReportHits(MonitorContextTask& t, const StockInfo& stock, const TaskEvalItem& lastItem, int index, int total,
                    int barCount) {
        TaskEvaluator& evaluator = *t.evaluator;
        TaskEvalGroups& groups = evaluator.Groups();
        int hits = 0;
        TaskSignal signal;
        BarValuesRecord barValues;
        bool hasBarValues = false;
        CString barTime;
        if (groups.size() == 1) {
            hits = static_cast<int>(groups.front().results.size());
            if (hits > 0) {
                signal = groups.front().results.front();
                hasBarValues = evaluator.GetBarValues(signal, barValues);
                // A wildcard signal gets no bar time; the text stays empty.
                if (!signal.IsWildcard())
                    barTime = FormatBarTime(static_cast<DWORD>(signal.m_nDate), lastItem.periodCode, 1);
            }
        } else if (!groups.front().results.empty()) {
            // On this path the signal stays default and there are no bar values, so WriteLog uses
            // its short line without code, date and close.
            const TaskSignal& first = groups.front().results.front();
            for (size_t g = 1; g < groups.size(); ++g) {
                int nearSpan = groups[g].nearSpan, farSpan = groups[g].farSpan;
                // A group with both spans zero falls back to the task's start and end dates as its
                // window.
                if (nearSpan == 0 && farSpan == 0) nearSpan = t.run->startDate, farSpan = t.run->endDate;
                // Matches add up over the later groups, and not every group has to match: two from
                // the second and none from the third give 2 hits.
                for (const TaskSignal& other : groups[g].results)
                    if (InSpanWindow(nearSpan, farSpan, first.m_nDate, other.m_nDate)) ++hits;
            }
        }
        // Emptied before the early return, so nothing carries over to the next stock. The
        // single-group signal is already a copy; references into the results end here.
        for (TaskEvalGroup& group : groups) group.results.clear();
        if (hits == 0) return;

        const TaskResultList emptyResults;
        TaskValueRecord values;
        // Gives the receiver an empty list instead of a null pointer.
        values.m_pResults = &emptyResults;
        values.m_nKind = monitor.Kind();
        values.m_pMonitor = &monitor;
        values.m_pStock = &stock;
        values.m_pDescriptor = &t.task->descriptor;
        values.m_pBarValues = hasBarValues ? &barValues : nullptr;
        values.m_pSchedule = &t.task->schedule;
        values.m_pszBarTime = barTime.GetString();
        values.m_pPeriod = &lastItem.cycle;
        values.m_pSignal = &signal;
        RelayRecord report;
        RelayRecordInit(report);
        // The relay fields are reused: m_text carries the bar count, and m_dwReceived the
        // zero-based stock index, so the last of 50 stocks reports 49.
        report.m_text = static_cast<uintptr_t>(barCount);
        report.m_dwTotal = static_cast<DWORD>(total);
        report.m_dwReceived = static_cast<DWORD>(index);
        report.m_pData = reinterpret_cast<const BYTE*>(&values);
        Send(kMonitorHit, &report);
        // The log line is built from the same record, whose pointers lead to locals, so it has to
        // be written before this method returns.
        if (monitor.Kind() != kSelectionMonitor) monitor.WriteLog(report);
    }
};

std::shared_ptr<MonitorContext> CFormulaMonitor::BuildContext() {
    auto context = std::make_shared<MonitorContext>();
    std::vector<std::shared_ptr<MonitorTask>> tasks;
    // File tasks come first, then quick alarms, then m_list1, and a pass runs them in that order.
    // Intelligent kinds take m_list1 alone.
    if (!IsIntelligent(m_nKind)) {
        std::vector<CString> names;
        std::vector<std::unique_ptr<MonitorSchedule>> schedules;
        std::vector<std::unique_ptr<CLargeSettings>> descriptors;
        LoadMonitorTasks(names, schedules, descriptors, m_strExtension);
        for (size_t i = 0; i < schedules.size(); ++i) {
            auto task = std::make_shared<MonitorTask>();
            task->name = names[i];
            task->schedule = *schedules[i];
            CLargeSettings& d = task->descriptor;
            CLargeSettings& loaded = *descriptors[i];
            d.m_wKind = loaded.m_wKind;
            // Ownership of the object, item and groups passes to the new task; the loaded
            // descriptor is discarded afterwards.
            d.m_pObject = std::move(loaded.m_pObject);
            d.m_pItem = std::move(loaded.m_pItem);
            d.m_pGroups = std::move(loaded.m_pGroups);
            d.m_stockSet.m_data = loaded.m_stockSet.m_data;
            std::map<CString, int> codes;
            if (const auto* stocks = loaded.m_stockSet.GetStocks())
                for (const StockInfoRecord& stock : *stocks) d.m_stockSet.AddStock(&stock, codes);
            std::memcpy(d.m_extra, loaded.m_extra, sizeof d.m_extra);
            tasks.push_back(std::move(task));
        }
        // Shared, not copied, so flags the worker sets show on the monitor's own tasks.
        for (const auto& task : m_quickAlarms) tasks.push_back(task);
    }
    for (const auto& task : m_list1) tasks.push_back(task);

    const CExpressionMap* library = GetTaskLibrary();
    for (auto& task : tasks) {
        MonitorContextTask t;
        t.task = task;
        t.settings = MonitorTaskSettings::Of(task->descriptor);
        if (const auto* stocks = task->descriptor.m_stockSet.GetStocks()) {
            // Sized once before the pointers are taken; growing it later could move the elements
            // and leave the pointers dangling.
            t.stockValues.resize(stocks->size());
            for (size_t i = 0; i < stocks->size(); ++i) t.stockValues[i].FromRecord((*stocks)[i]);
            for (StockInfo& stock : t.stockValues) t.stocks.push_back(&stock);
        }
        const std::vector<const StockInfo*> runStocks(t.stocks.begin(), t.stocks.end());
        t.run = SnapshotTaskRun(task->descriptor, runStocks, library);
        t.run->loadBars = QuoteCacheLoader(RequestKey());
        t.run->readField = m_readField ? m_readField : TaskFieldReader(ReadTaskStockField);
        t.run->evaluators = 1;
        const bool single = t.run->Has(CLargeSettings::kSingleItem);
        // The single-item flag wins when both are set. With neither there is no evaluator, and
        // EvaluateTask returns at once.
        if (single || t.run->Has(CLargeSettings::kGroupList)) t.evaluator = std::make_unique<TaskEvaluator>(*t.run, single, true);
        context->tasks.push_back(std::move(t));
    }
    return context;
}

void CFormulaMonitor::RunWorker(MonitorThreadRecord* record, std::shared_ptr<MonitorContext> context) {
    if (BeginTaskWorker(record->state)) {
        try {
            MonitorWorker{*this, *record, *context}.Run();
        } catch (...) {
            // The worker ends as after a stop.
        }
    }
    // Reached after a normal end, an exception or a refused start alike, so the record is removed
    // in each case.
    RemoveRecord(record);
}
