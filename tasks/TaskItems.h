// TaskEvalItem and TaskEvalGroup: the evaluation objects one evaluator
// builds from a run's condition groups, and the item helpers shared by the
// tasks. Each evaluator owns its groups; nothing here is shared between
// threads.
#pragma once

#include <memory>
#include <vector>

#include "app/GroupRecords.h"
#include "app/LargeSettings.h"
#include "app/OutputLine.h"
#include "formula/CExpression.h"
#include "tasks/ConditionKinds.h"
#include "tasks/TaskSignal.h"

class CExpValue;
struct TaskRun;

enum ItemFormulaType : int {
    kItemIndicator = 1,
    kItemCondition = 2,
    kItemTradingSystem = 4,
    kItemColourKLine = 8,
    kItemDataField = 18,
};

inline int ItemFormulaType(const CGroupItem& item) { return static_cast<int>(item.m_lValue & 0xFF); }
inline bool IsDataFieldItem(const CGroupItem& item) { return ItemFormulaType(item) == kItemDataField; }

// One condition item for one evaluator: the definition (the run's copy),
// the bars it reads, its compiled formula with one output line per
// statement, and the current stock's results.
struct TaskEvalItem {
    const CGroupItem* item = nullptr;
    CycleRecord cycle{1, 0x10};  // day bars unless the item names a period
    int periodCode = 6;

    bool prepared = false;
    std::unique_ptr<CExpression> formula;
    std::vector<CExpValue*> values;
    std::vector<CString> names;
    std::vector<DWORD> lineFlags;
    std::vector<std::unique_ptr<COutputLine>> lines;
    int lineA = -1, lineB = -1, lineC = -1;  // -1: no line (B, C: a number)
    // The latest bars the kind's last-bar test needs (kWholeSeries: all);
    // -1 until first asked.
    int lastBarsSpan = -1;

    int hits = 0;
    int barCount = 0;
    bool history = false;  // also record every meeting bar (the formula monitors)
    KindOutput out;

    bool IsDataField() const { return IsDataFieldItem(*item); }
    int Kind() const { return item->m_extra.m_bFlag; }
};

struct TaskEvalGroup {
    int nearSpan = 0;
    int farSpan = 0;
    bool allItems = false;
    std::vector<std::unique_ptr<TaskEvalItem>> items;
    TaskSignalList results;
};

using TaskEvalGroups = std::vector<TaskEvalGroup>;

// The groups of a run: single, one group holding the single item with the
// task's start and end date as spans; otherwise one group per condition
// group. withPeriods: items read their own period (else day bars).
TaskEvalGroups BuildEvalGroups(const TaskRun& run, bool single, bool withPeriods);
