// The formula calculation: every stock of the range is evaluated on the
// run's conditions; a stock that passes is reported (code 4) with the
// prices of its first signal's bar, one that does not with code 99.
#include <algorithm>

#include "data/StockInfo.h"
#include "tasks/GroupCombination.h"
#include "tasks/OrderedStockRunner.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"
#include "tasks/TaskSignalMap.h"
#include "tasks/TaskWorkers.h"

namespace {

// Result of one stock, carried from its evaluation to the reporting callback; hasBarValues tells
// whether barValues was filled.
struct CalcOutcome {
    bool passed = false;
    int barCount = 0;  // bars of the last item evaluated
    bool hasBarValues = false;
    BarValuesRecord barValues;
    bool keep = false;  // store the signals in the signal map
    TaskSignalList signals;
};

// One item: its signals, those of a formula item only within the task's
// dates when it has a start date.
TaskSignalList SingleItemResults(const TaskEvalItem& item, const TaskDates& dates) {
    // Data-field items give wildcard signals that belong to no particular bar, so the date test is
    // skipped for them.
    if (item.IsDataField()) return item.out.signals;
    TaskSignalList kept;
    for (const TaskSignal& s : item.out.signals)
        if (dates.Contains(s.m_nDate)) kept.push_back(s);
    return kept;
}

// Evaluates the groups in order and reduces each to one signal list. A single group passes when
// its list is not empty; otherwise CollectGroupMatches matches the lists using each group's near
// and far span.
CalcOutcome EvaluateStock(TaskEvaluator& evaluator, const StockInfo& stock) {
    const TaskRun& run = evaluator.Run();
    const TaskDates dates{run.startDate, run.endDate};
    const bool allBars = run.Has(CLargeSettings::kTaskAllBars);
    CalcOutcome outcome;
    evaluator.BeginStock(stock);
    std::vector<TaskSignalList> results;
    std::vector<GroupSpans> spans;
    for (TaskEvalGroup& group : evaluator.Groups()) {
        std::vector<ItemSignals> items;
        for (auto& item : group.items) {
            evaluator.EvaluateItem(*item, allBars);
            outcome.barCount = item->barCount;
            items.push_back(ItemSignals{item->IsDataField(), item->out.signals});
        }
        // A lone item needs no combining, so its signals are taken directly and the group's
        // allItems setting has no effect.
        if (group.items.size() == 1)
            group.results = SingleItemResults(*group.items.front(), dates);
        else
            group.results = CombineGroupSignals(items, group.allItems, dates);
        results.push_back(group.results);
        spans.push_back(GroupSpans{group.nearSpan, group.farSpan});
    }
    if (results.size() == 1) {
        const TaskSignalList& found = results.front();
        outcome.passed = !found.empty();
        if (outcome.passed) {
            outcome.hasBarValues = evaluator.GetBarValues(found.front(), outcome.barValues);
            if (run.Has(CLargeSettings::kTaskKeepSignals)) {
                outcome.keep = true;
                outcome.signals.assign(found.rbegin(), found.rend());  // last first
            }
        }
    } else {
        outcome.signals = CollectGroupMatches(results, spans, dates);
        // Here a passing stock's signals are kept without asking for kTaskKeepSignals, and no bar
        // values are read, so hasBarValues stays false.
        outcome.passed = outcome.keep = !outcome.signals.empty();
    }
    return outcome;
}

}  // namespace

void RunFormulaCalc(TaskRun& run, TaskStateWord& state) {
    TaskResultRecord header;
    if (run.hasColumnSpec) {
        ResetTaskColumnCounter();
        AddDataColumns(run, header);
    }
    const bool single = run.Has(CLargeSettings::kSingleItem);
    // Without a single item or a group list there is nothing to evaluate, so no stock is reported;
    // the column step above has already run.
    if (!single && !run.Has(CLargeSettings::kGroupList)) return;

    const int total = static_cast<int>(run.stocks.size());
    // Both grow in the result callback as stocks pass, so each report carries the state up to that
    // stock.
    int passed = 0;
    std::vector<const StockInfo*> passedStocks;
    RunStocksInOrder<TaskEvaluator, CalcOutcome>(
        total, run.evaluators, state,
        [&run, single] { return std::make_unique<TaskEvaluator>(run, single, true); },
        [&run](TaskEvaluator& evaluator, int i) { return EvaluateStock(evaluator, *run.stocks[static_cast<size_t>(i)]); },
        [&](int i, CalcOutcome& outcome) {
            const StockInfo* stock = run.stocks[static_cast<size_t>(i)];
            // Done before the receiver check, so that signals reach the map even when nobody is
            // notified. The move gives up outcome.signals, which is not read again.
            if (outcome.passed && outcome.keep) AddStockSignals(stock->GetCode(), std::move(outcome.signals));
            if (!run.notify) return true;
            RelayRecord progress;
            RelayRecordInit(progress);
            SetProgressTotal(progress, total);
            SetProgressIndex(progress, i);
            if (!outcome.passed) {
                SetProgressPassed(progress, passed);
                SetProgressBars(progress, outcome.barCount);
                run.notify.Send(kTaskStockFailed, reinterpret_cast<LPARAM>(&progress));
                return true;
            }
            // Raised before the report, so the count includes this stock: after one earlier pass
            // it sends 2. A failed stock sends the count unchanged.
            ++passed;
            // Takes only stocks with bar values, so the list can be shorter than the passed count.
            if (outcome.hasBarValues) passedStocks.push_back(stock);
            TaskValueRecord values;
            values.m_dValue = InvalidFormulaValue;
            values.m_pStock = stock;
            // This list keeps growing and the bar values belong to this outcome, so the receiver
            // must copy what it wants to keep.
            values.m_pPassed = &passedStocks;
            values.m_pBarValues = outcome.hasBarValues ? &outcome.barValues : nullptr;
            SetProgressPassed(progress, passed);
            SetProgressStock(progress, stock);
            SetProgressValues(progress, &values);
            run.notify.Send(kTaskStockDone, reinterpret_cast<LPARAM>(&progress));
            return true;
        },
        [&run](const std::function<void()>& batch) { run.notify.RunBatch(batch); });
}
