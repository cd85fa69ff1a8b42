// TaskEvaluator: one evaluating thread's own objects for a batch run: its
// formula data source, its evaluation groups with their compiled formula
// copies and output lines, and the bars of the stock in hand. Evaluators
// share only the run, which they read.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "formula/CVqDataSource.h"
#include "tasks/TaskItems.h"
#include "tasks/TaskRun.h"

class TaskEvaluator {
public:
    TaskEvaluator(const TaskRun& run, bool singleGroup, bool withPeriods);
    TaskEvaluator(const TaskEvaluator&) = delete;
    TaskEvaluator& operator=(const TaskEvaluator&) = delete;

    TaskEvalGroups& Groups() { return m_groups; }
    CVqDataSource& Source() { return m_source; }
    const TaskRun& Run() const { return m_run; }

    // Forgets the bars of the last stock and the items' results.
    void BeginStock(const StockInfo& stock);
    // The stock's bars of a cycle, loaded once per stock; null when none.
    const std::vector<BarRecord>* Bars(const CycleRecord& cycle);

    // Compiles the item's formula and finds its lines A, B and C (once per
    // run). False when the formula or line A is missing.
    bool Prepare(TaskEvalItem& item);
    // The first of bars [from, to) a last-bar test of the item needs: its
    // formula's last values read only the latest bars of its span (all of
    // them when it has none). The item is prepared.
    static int FirstBarNeeded(TaskEvalItem& item, int from, int to);
    // Hands bars [from, to) of the item's cycle to the data source and
    // calculates every line of the item's formula over them. False when
    // there are no bars or the window is empty.
    bool Calculate(TaskEvalItem& item, int from, int to);
    // Runs the item's kind over the calculated lines: its hit count. The
    // signals' bar indexes count from the first bar of the stock's bars.
    int EvaluateKind(TaskEvalItem& item, bool allBars);
    // A formula item over all its bars, or a data-field item: hit count.
    int EvaluateItem(TaskEvalItem& item, bool allBars);

    // The prices of a signal's bar in the data source (a wildcard: its
    // two values); false when the bar is not among the bars calculated last.
    bool GetBarValues(const TaskSignal& signal, BarValuesRecord& record);

private:
    int EvaluateDataField(TaskEvalItem& item);

    const TaskRun& m_run;
    CVqDataSource m_source;
    TaskEvalGroups m_groups;
    const StockInfo* m_pStock = nullptr;
    int m_firstBar = 0;  // of the stock's bars, the first one in the data source
    std::map<std::pair<int, int>, std::vector<BarRecord>> m_bars;  // (unit, count) -> bars
    std::map<std::pair<int, int>, bool> m_missing;
};
