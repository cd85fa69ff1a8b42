/*
 * Binary searches over bars in ascending date order, on which every index returned depends; both
 * lookups share one lower bound, and the selection window builds on the second lookup.
 */
#include "tasks/BarSearch.h"

#include <algorithm>

namespace {

const BarRecord* LowerBound(int date, const BarRecord* bars, int count) {
    return std::lower_bound(bars, bars + count, date, [](const BarRecord& bar, int d) {
        return static_cast<int64_t>(bar.m_dwDate) < d;
    });
}

}  // namespace

int FindBarIndex(int date, const BarRecord* bars, int count, bool after) {
    if (!bars || count <= 0) return -1;
    const int at = static_cast<int>(LowerBound(date, bars, count) - bars);
    if (at < count && static_cast<int64_t>(bars[at].m_dwDate) == date) return at;
    // With bar dates 10, 20, 30 and date 25, at is 2: after gives 2, otherwise 1.
    if (after) return at < count ? at : -1;
    return at - 1;  // -1 when the date precedes every bar
}

int FindBarAtOrAfter(int date, const BarRecord* bars, int count) {
    if (!bars || count <= 0) return -1;
    return static_cast<int>(LowerBound(date, bars, count) - bars);
}

bool SelectionWindow(const std::vector<BarRecord>& bars, int endDate, int n, int& from, int& to) {
    const int e = FindBarAtOrAfter(endDate, bars.data(), static_cast<int>(bars.size()));
    if (e <= 0) return false;
    // With e = 5, n = 3 gives [2, 5), while n = 8 or n = 0 gives [0, 5).
    from = n > 0 ? std::max(0, e - n) : 0;
    to = e;
    return from < to;
}
