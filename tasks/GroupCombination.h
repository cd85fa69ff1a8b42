// Combining the signals of a stock: the items of one condition group into the
// group's results, and the results of several groups into a pass or fail.
#pragma once

#include <vector>

#include "tasks/TaskSignal.h"

// The signals one item gave for the current stock.
struct ItemSignals {
    bool dataField = false;  // a data-field item holds on every date
    TaskSignalList signals;
};

// The task's date limits: start 0 means no lower limit (and no filter).
struct TaskDates {
    int start = 0;
    int end = 0;
    bool Contains(int date) const { return start == 0 || (start <= date && date <= end); }
};

// The group's results. One item: its signals, unfiltered. One suffices:
// every signal of a data-field item, others within the task's dates. Every
// item: the pivot item's signals on whose date every other item holds (or
// holds anywhere), within the task's dates; empty when an item has none.
TaskSignalList CombineGroupSignals(const std::vector<ItemSignals>& items, bool allItems, const TaskDates& dates);

// Whether `otherDate` lies in [firstDate - farSpan, firstDate - nearSpan]
// days, by the calendar. A wildcard date lies in every window.
bool InSpanWindow(int nearSpan, int farSpan, int firstDate, int otherDate);

struct GroupSpans {
    int nearSpan = 0;
    int farSpan = 0;
};

// Whether a stock passes on its groups' results: one group passes with any
// result; with more, a result of a later group must lie in that group's span
// window of some result of the first group. A group with both spans 0 uses
// the task's start and end date as day counts.
bool GroupsPass(const std::vector<TaskSignalList>& results, const std::vector<GroupSpans>& spans,
                const TaskDates& dates);

// Every (first-group result, later-group result in that group's span
// window) pair of a stock: a copy of the first-group result per match, in
// the order found. Empty for fewer than two groups.
TaskSignalList CollectGroupMatches(const std::vector<TaskSignalList>& results, const std::vector<GroupSpans>& spans,
                                   const TaskDates& dates);

// Days since 1970-01-01 of a yyyymmdd date.
int DayNumber(int yyyymmdd);
