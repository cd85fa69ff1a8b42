// The exchange table: per stock the last value of line A of every condition
// item on day bars, then the share capital, sent row by row in list order.
#include "data/StockInfo.h"
#include "formula/FormulaValues.h"
#include "tasks/ExchangeTable.h"
#include "tasks/OrderedStockRunner.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"
#include "tasks/TaskWorkers.h"

namespace {

// Line A's value at the last bar, 0 when the item has none.
double LastValueOfLineA(TaskEvaluator& evaluator, TaskEvalItem& item) {
    if (!evaluator.Prepare(item)) return 0;
    const std::vector<BarRecord>* bars = evaluator.Bars(item.cycle);
    if (!bars || !evaluator.Calculate(item, 0, static_cast<int>(bars->size()))) return 0;
    const COutputLine& a = *item.lines[static_cast<size_t>(item.lineA)];
    const int last = static_cast<int>(bars->size()) - 1;
    if (!a.GetValues() || last >= a.GetCount()) return 0;
    const double value = a.GetValues()[last].m_dValue;
    return HasValue(value) ? value : 0;
}

std::vector<double> EvaluateRow(TaskEvaluator& evaluator, const StockInfo& stock) {
    std::vector<double> values;
    evaluator.BeginStock(stock);
    for (TaskEvalGroup& group : evaluator.Groups())
        for (auto& item : group.items) values.push_back(LastValueOfLineA(evaluator, *item));
    const TaskRun& run = evaluator.Run();
    values.push_back(run.readCapital ? run.readCapital(stock, evaluator.Source()) : 0);
    return values;
}

}  // namespace

void RunExchangeTable(TaskRun& run, TaskStateWord& state) {
    // The table reads the bars as stored.
    run.flags = static_cast<WORD>(run.flags & ~CLargeSettings::kTaskExRights);
    const int total = static_cast<int>(run.stocks.size());
    ExchangeRow row;
    bool failed = false;
    try {
        RunStocksInOrder<TaskEvaluator, std::vector<double>>(
            total, run.evaluators, state, [&run] { return std::make_unique<TaskEvaluator>(run, false, false); },
            [&run](TaskEvaluator& evaluator, int i) {
                return EvaluateRow(evaluator, *run.stocks[static_cast<size_t>(i)]);
            },
            [&](int i, std::vector<double>& values) {
                row.m_nIndex = i;
                row.m_values = std::move(values);
                run.notify.Send(kExchangeRowCode, reinterpret_cast<LPARAM>(&row));
                return true;
            },
            [&run](const std::function<void()>& batch) { run.notify.RunBatch(batch); });
    } catch (...) {
        // The receiver still learns that the table is over.
        failed = true;
    }
    if (!failed && !TaskKeepsRunning(state)) return;
    row.m_nIndex = total + 2;
    run.notify.Send(kExchangeRowCode, reinterpret_cast<LPARAM>(&row));
}
