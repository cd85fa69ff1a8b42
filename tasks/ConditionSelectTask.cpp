// The condition selection: the conditions are evaluated on day bars in a
// window that ends before the task's end date. In sort mode (0x0400) every
// stock is reported with the last value of its formula; otherwise the
// stocks that met each item of the last group are written to
// IntelligentSelect.ini.
#include <algorithm>

#include "data/StockInfo.h"
#include "formula/FormulaValues.h"
#include "tasks/BarSearch.h"
#include "tasks/IntelligentSelectFile.h"
#include "tasks/OrderedStockRunner.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"
#include "tasks/TaskWorkers.h"

namespace {

// What one stock hands from its evaluation to the result callback; sortValue stays invalid when no
// item delivers a number.
struct SelectOutcome {
    double sortValue = InvalidFormulaValue;
    std::vector<char> lastGroupMet;  // per item of the last group
};

void EvaluateFormulaItem(TaskEvaluator& evaluator, TaskEvalItem& item, bool sortMode, double& sortValue) {
    // Cleared first, so that each early return below leaves the item unmet instead of keeping the
    // previous stock's count.
    item.hits = 0;
    if (!evaluator.Prepare(item)) return;
    const std::vector<BarRecord>* bars = evaluator.Bars(item.cycle);
    int from = 0, to = 0;
    const TaskRun& run = evaluator.Run();
    if (!bars || !SelectionWindow(*bars, run.endDate, run.startDate, from, to)) return;
    const bool allBars = run.Has(CLargeSettings::kTaskAllBars);
    // Without all-bars mode or history only the end of the window is tested, so the start moves to
    // the first bar needed for that.
    if (!allBars && !item.history) from = TaskEvaluator::FirstBarNeeded(item, from, to);
    if (!evaluator.Calculate(item, from, to)) return;
    if (sortMode) {
        const COutputLine& a = *item.lines[static_cast<size_t>(item.lineA)];
        // The calculated values are numbered from the window's start, not from the stock's first
        // bar: with from = 100 and to = 120 the last one has index 19.
        const int last = to - from - 1;
        // A missing or invalid last value leaves sortValue as it was; if several items deliver
        // one, the last of them wins.
        if (a.GetValues() && last < a.GetCount() && HasValue(a.GetValues()[last].m_dValue))
            sortValue = a.GetValues()[last].m_dValue;
        return;
    }
    item.hits = evaluator.EvaluateKind(item, allBars);
}

SelectOutcome EvaluateStock(TaskEvaluator& evaluator, const StockInfo& stock, bool sortMode) {
    SelectOutcome outcome;
    evaluator.BeginStock(stock);
    for (TaskEvalGroup& group : evaluator.Groups()) {
        for (auto& item : group.items) {
            // An item that throws counts as unmet, and the remaining items of the stock are still
            // evaluated.
            try {
                if (item->IsDataField())
                    evaluator.EvaluateItem(*item, false);
                else
                    EvaluateFormulaItem(evaluator, *item, sortMode, outcome.sortValue);
            } catch (...) {
                item->hits = 0;
            }
        }
    }
    // One entry per item in the group's order, the same index that metBy and the section names use
    // later. Sort mode leaves it empty.
    if (!sortMode && !evaluator.Groups().empty())
        for (const auto& item : evaluator.Groups().back().items) outcome.lastGroupMet.push_back(item->hits > 0);
    return outcome;
}

}  // namespace

void RunConditionSelect(TaskRun& run, TaskStateWord& state) {
    const bool sortMode = run.Has(CLargeSettings::kTaskSort);
    const bool single = run.Has(CLargeSettings::kSingleItem) || sortMode;
    {
        // Built only to learn whether there is anything to evaluate, and gone before the run makes
        // its own evaluators. Taking the last group after the run relies on this check.
        TaskEvaluator probe(run, single, false);
        if (probe.Groups().empty()) return;
    }
    const int total = static_cast<int>(run.stocks.size());
    std::vector<std::vector<CString>> metBy;  // per item of the last group, the codes in list order
    RunStocksInOrder<TaskEvaluator, SelectOutcome>(
        total, run.evaluators, state,
        [&run, single] { return std::make_unique<TaskEvaluator>(run, single, false); },
        [&run, sortMode](TaskEvaluator& evaluator, int i) {
            return EvaluateStock(evaluator, *run.stocks[static_cast<size_t>(i)], sortMode);
        },
        [&](int i, SelectOutcome& outcome) {
            const StockInfo* stock = run.stocks[static_cast<size_t>(i)];
            if (metBy.size() < outcome.lastGroupMet.size()) metBy.resize(outcome.lastGroupMet.size());
            for (size_t k = 0; k < outcome.lastGroupMet.size(); ++k)
                if (outcome.lastGroupMet[k]) metBy[k].push_back(stock->GetCode());
            // The met codes are gathered before this check, so the sections are written even
            // without a receiver.
            if (!run.notify) return true;
            RelayRecord progress;
            RelayRecordInit(progress);
            SetProgressTotal(progress, total);
            SetProgressIndex(progress, i);
            TaskValueRecord values;
            values.m_dValue = outcome.sortValue;
            values.m_pStock = stock;
            if (sortMode) SetProgressValues(progress, &values);
            // Both records live on this stack frame, so the receiver may read them only during the
            // call.
            run.notify.Send(kTaskStockDone, reinterpret_cast<LPARAM>(&progress));
            return true;
        },
        [&run](const std::function<void()>& batch) { run.notify.RunBatch(batch); });
    if (sortMode) return;
    // The sections of the last group's items, each rewritten at once.
    TaskEvaluator names(run, single, false);
    const auto& items = names.Groups().back().items;
    for (size_t k = 0; k < items.size(); ++k) {
        CString section = items[k]->item->m_strName;
        section.Trim();
        // An item without collected codes still gets its section written, with an empty list, so
        // that codes of an earlier run do not remain.
        WriteIntelligentSelectSection(section, k < metBy.size() ? metBy[k] : std::vector<CString>{});
    }
}
