/*
 * Merges a batch of bars into a date-ordered vector. The batch is first sorted and reduced to one
 * bar per date; each bar then either overwrites the data part of its stored match or is collected
 * as new. New bars go in together at the end, so stored keeps its length during the lookups.
 */
#include "data/BarFileMerge.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Date, prices and totals: the part of a bar that answers carry.
constexpr size_t kBarDataBytes = offsetof(BarRecord, m_dwFlags);

// Equal neighbours fail as well; an empty or single-bar vector passes.
bool RisesStrictly(const std::vector<BarRecord>& bars) {
    for (size_t i = 1; i < bars.size(); ++i)
        if (bars[i].m_dwDate <= bars[i - 1].m_dwDate) return false;
    return true;
}

bool EarlierDate(const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; }

// The given bars by date, one per date (the last given), none dated 0.
std::vector<BarRecord> ByDate(const BarRecord* bars, int count) {
    std::vector<BarRecord> sorted;
    if (!bars || count <= 0) return sorted;
    for (int i = 0; i < count; ++i)
        if (bars[i].m_dwDate != 0) sorted.push_back(bars[i]);
    // Stability keeps bars of one date in the order given, which lets the loop below keep the
    // last.
    std::stable_sort(sorted.begin(), sorted.end(), EarlierDate);
    std::vector<BarRecord> unique;
    for (const BarRecord& bar : sorted) {
        if (!unique.empty() && unique.back().m_dwDate == bar.m_dwDate) unique.back() = bar;
        else unique.push_back(bar);
    }
    return unique;
}

}  // namespace

BarMergeResult MergeBarRecords(std::vector<BarRecord>& stored, const BarRecord* bars, int count) {
    // The binary search below needs sorted dates, so this check comes before any change.
    if (!RisesStrictly(stored)) return BarMergeResult::kUnordered;
    bool changed = false;
    std::vector<BarRecord> added;
    for (const BarRecord& bar : ByDate(bars, count)) {
        auto at = std::lower_bound(stored.begin(), stored.end(), bar, EarlierDate);
        if (at != stored.end() && at->m_dwDate == bar.m_dwDate) {
            // Compares the first 32 bytes only, so a difference in flags or handle does not count
            // as a change.
            if (std::memcmp(&*at, &bar, kBarDataBytes) != 0) {
                std::memcpy(&*at, &bar, kBarDataBytes);
                changed = true;
            }
            continue;
        }
        BarRecord fresh = bar;
        fresh.m_dwExtraHandle = 0;  // a handle means nothing outside its process
        added.push_back(fresh);
    }
    if (added.empty()) return changed ? BarMergeResult::kChanged : BarMergeResult::kUnchanged;
    // When the new bars all lie after the stored ones, appending keeps the order without
    // rebuilding the vector.
    if (stored.empty() || stored.back().m_dwDate < added.front().m_dwDate) {
        stored.insert(stored.end(), added.begin(), added.end());
    } else {
        std::vector<BarRecord> merged;
        merged.reserve(stored.size() + added.size());
        std::merge(stored.begin(), stored.end(), added.begin(), added.end(), std::back_inserter(merged),
                   EarlierDate);
        stored.swap(merged);
    }
    return BarMergeResult::kChanged;
}
