// The indicator sort: one row of values per stock: data columns evaluated
// at the stock's end bar and the last value of every plotted line of the
// chosen formulas. The receiving report orders the rows.
#include <algorithm>

#include "data/StockInfo.h"
#include "formula/FormulaValues.h"
#include "tasks/BarSearch.h"
#include "tasks/OrderedStockRunner.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEvaluator.h"
#include "tasks/TaskWorkers.h"

namespace {

// The run's columns: the header record with the data columns, then one
// record per formula item with its plotted lines' ids (-1: not a column).
struct SortLayout {
    TaskResultList records;
    std::vector<std::vector<int>> lineIds;
};

struct SortOutcome {
    TaskResultList rows;
};

// Every column of the record holds the invalid value until a stock fills it.
void AddColumn(TaskResultRecord& record, int id, const CString& name) {
    record.AddColumn(id, name);
    record.SetNumber(id, InvalidFormulaValue);
}

SortLayout PlanColumns(TaskRun& run, const TaskRun& shape) {
    SortLayout layout;
    layout.records.emplace_back();
    TaskResultRecord& header = layout.records.front();
    AddDataColumns(run, header);
    for (const DataColumnDef& def : run.dataColumns) header.SetNumber(def.m_nId, InvalidFormulaValue);
    // A probe evaluator compiles the formulas once to learn their lines.
    TaskEvaluator probe(shape, true, false);
    for (size_t k = 0; k < run.sortItems.size(); ++k) {
        TaskEvalItem item;
        item.item = run.sortItems[k].get();
        probe.Prepare(item);
        layout.records.emplace_back();
        TaskResultRecord& record = layout.records.back();
        std::vector<int> ids(item.names.size(), -1);
        const int first = GetTaskColumnCounter();
        CString formulaName = item.item->m_strName;
        formulaName.Trim();
        for (size_t i = 0; i < item.names.size(); ++i) {
            if (!item.lineFlags[i]) continue;
            ids[i] = TakeTaskColumnId();
            AddColumn(record, ids[i], CString::Formatted("%s.%s", formulaName.GetString(), item.names[i].GetString()));
        }
        if (!record.m_columns.empty()) SendColumnMessage(run, first, record);
        layout.lineIds.push_back(std::move(ids));
    }
    return layout;
}

// End bar: with 0x0080 the first bar at or after the end date (at most the
// last bar), else the bar of the end date or the last one before it.
int EndBar(const TaskRun& run, const std::vector<BarRecord>& bars) {
    const int count = static_cast<int>(bars.size());
    if (run.Has(CLargeSettings::kTaskEndAtOrAfter))
        return std::min(FindBarAtOrAfter(run.endDate, bars.data(), count), count - 1);
    return FindBarIndex(run.endDate, bars.data(), count, false);
}

class SortEvaluator {
public:
    SortEvaluator(const TaskRun& run, const SortLayout& layout) : m_evaluator(run, true, false), m_layout(layout) {
        for (const auto& definition : run.sortItems) {
            auto item = std::make_unique<TaskEvalItem>();
            item->item = definition.get();
            m_items.push_back(std::move(item));
        }
    }

    SortOutcome Evaluate(const StockInfo& stock) {
        const TaskRun& run = m_evaluator.Run();
        SortOutcome outcome;
        outcome.rows = m_layout.records;
        m_evaluator.BeginStock(stock);
        const std::vector<BarRecord>* bars = m_evaluator.Bars(CycleRecord{1, 0x10});
        if (!bars) return outcome;
        const int count = static_cast<int>(bars->size());
        // The window starts at the first bar at or after the start date; the
        // second bar counts as itself (the window is never widened by one).
        const int s = run.startDate > 0 ? FindBarIndex(run.startDate, bars->data(), count, true) : 0;
        const int e = EndBar(run, *bars);
        if (e < 0 || s < 0) return outcome;
        if (!LoadWindow(e)) return outcome;
        for (size_t k = 0; k < run.dataColumns.size(); ++k) {
            DataColumnDef def = run.dataColumns[k];
            if (run.startDate > 0 && !def.m_params.empty()) def.m_params[0] = e - s + 1;
            def.EvaluateAt(outcome.rows.front(), m_evaluator.Source(), e);
        }
        for (size_t k = 0; k < m_items.size(); ++k) FillItem(*m_items[k], e, outcome.rows[k + 1], m_layout.lineIds[k]);
        return outcome;
    }

private:
    // Bars 0 to e of the day bars in the data source.
    bool LoadWindow(int e) {
        TaskEvalItem plain;
        CGroupItem none;
        plain.item = &none;
        return m_evaluator.Calculate(plain, 0, e + 1);
    }

    void FillItem(TaskEvalItem& item, int e, TaskResultRecord& record, const std::vector<int>& ids) {
        if (!m_evaluator.Prepare(item) || !m_evaluator.Calculate(item, 0, e + 1)) return;
        for (size_t i = 0; i < ids.size() && i < item.lines.size(); ++i) {
            if (ids[i] < 0) continue;
            const COutputLine& line = *item.lines[i];
            if (line.GetValues() && e < line.GetCount() && HasValue(line.GetValues()[e].m_dValue))
                record.SetNumber(ids[i], line.GetValues()[e].m_dValue);
        }
    }

    TaskEvaluator m_evaluator;
    const SortLayout& m_layout;
    std::vector<std::unique_ptr<TaskEvalItem>> m_items;
};

}  // namespace

void RunTechSort(TaskRun& run, TaskStateWord& state) {
    ResetTaskColumnCounter();
    if (run.hasColumnSpec && run.dataColumns.empty()) return;
    SortLayout layout;
    if (run.hasColumnSpec) layout = PlanColumns(run, run);
    const int total = static_cast<int>(run.stocks.size());
    RunStocksInOrder<SortEvaluator, SortOutcome>(
        total, run.evaluators, state, [&run, &layout] { return std::make_unique<SortEvaluator>(run, layout); },
        [&run](SortEvaluator& evaluator, int i) { return evaluator.Evaluate(*run.stocks[static_cast<size_t>(i)]); },
        [&](int i, SortOutcome& outcome) {
            if (!run.notify.IsLive()) return false;
            SendResultRows(run, total, i, outcome.rows, run.stocks[static_cast<size_t>(i)]);
            return true;
        },
        [&run](const std::function<void()>& batch) { run.notify.RunBatch(batch); });
}
