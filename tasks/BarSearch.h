// Finding bars by date in an array of bars sorted by date.
#pragma once

#include <vector>

#include "data/BarRecord.h"

// Index of the bar of `date`. Otherwise, with `after`, the first bar after it
// (-1 when the date follows every bar); without, the last bar before it (-1
// when none). -1 for an empty array.
int FindBarIndex(int date, const BarRecord* bars, int count, bool after);

// Index of the first bar not earlier than `date`, or `count` when there is
// none; -1 for an empty array.
int FindBarAtOrAfter(int date, const BarRecord* bars, int count);

// The window [from, to) of a selection: to is the first bar not before the
// end date; a bar count n > 0 keeps the n bars before it. False when the
// window is empty (no bar before the end date).
bool SelectionWindow(const std::vector<BarRecord>& bars, int endDate, int n, int& from, int& to);
