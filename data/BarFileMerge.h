// Merging bars into the records of a stored bar file. A bar file is only
// ever extended or updated bar by bar: every stored bar stays, a given bar
// of a stored date replaces that bar's prices and totals, and a bar of a new
// date is added in date order. Bars travel without their last eight bytes
// (flags and information handle), so a stored bar keeps its own.
#pragma once

#include <vector>

#include "data/BarRecord.h"

enum class BarMergeResult {
    kUnchanged,  // the stored bars already hold every given bar
    kChanged,    // stored now holds the merged bars
    kUnordered,  // the stored dates do not rise strictly: nothing merged
};

// Merges count bars (in any order; a date given twice keeps its last bar;
// date 0 is skipped) into stored, which must rise strictly by date.
BarMergeResult MergeBarRecords(std::vector<BarRecord>& stored, const BarRecord* bars, int count);
