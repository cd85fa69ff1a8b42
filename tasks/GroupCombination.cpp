/*
 * Reduces the signals of one stock in two stages. CombineGroupSignals first merges the items of a
 * condition group into one list, either as a union or by keeping the dates on which every item
 * holds. The lists of several groups are then compared by calendar distance, always with the first
 * group as the anchor: GroupsPass stops at the first match, while CollectGroupMatches gathers them
 * all.
 */
#include "tasks/GroupCombination.h"

#include <climits>
#include <cstddef>

namespace {

bool HoldsOn(const TaskSignalList& list, int date) {
    for (const TaskSignal& s : list)
        if (s.IsWildcard() || s.m_nDate == date) return true;
    return false;
}

// Scanning from the last item, an item becomes the pivot when its first
// signal is a real bar and it has fewer signals than the item scanned before.
size_t ChoosePivot(const std::vector<ItemSignals>& items) {
    // Needs non-empty lists because of front(). The size is compared with the neighbour scanned
    // before, not with the smallest so far: sizes 4, 5, 2 with real first bars give pivot 0. Pivot
    // 0 also remains when every list starts with a wildcard.
    size_t pivot = 0;
    size_t before = INT_MAX;
    for (size_t i = items.size(); i-- > 0;) {
        const TaskSignalList& list = items[i].signals;
        if (!list.front().IsWildcard() && list.size() < before) pivot = i;
        before = list.size();
    }
    return pivot;
}

TaskSignalList CombineAllItems(const std::vector<ItemSignals>& items, const TaskDates& dates) {
    TaskSignalList results;
    // One item without signals rules out the whole group, and leaving here keeps ChoosePivot away
    // from empty lists.
    for (const ItemSignals& item : items)
        if (item.signals.empty()) return results;
    const size_t pivot = ChoosePivot(items);
    for (const TaskSignal& s : items[pivot].signals) {
        bool all = true;
        for (size_t i = 0; i < items.size() && all; ++i)
            if (i != pivot) all = HoldsOn(items[i].signals, s.m_nDate);
        if (all && dates.Contains(s.m_nDate)) results.push_back(s);
    }
    return results;
}

}  // namespace

TaskSignalList CombineGroupSignals(const std::vector<ItemSignals>& items, bool allItems, const TaskDates& dates) {
    if (items.empty()) return {};
    if (items.size() == 1) return items.front().signals;
    if (allItems) return CombineAllItems(items, dates);
    // The union keeps item order and duplicates: a bar signalled by two items appears twice, and
    // the list is not sorted by date.
    TaskSignalList results;
    for (const ItemSignals& item : items)
        for (const TaskSignal& s : item.signals)
            if (item.dataField || dates.Contains(s.m_nDate)) results.push_back(s);
    return results;
}

int DayNumber(int yyyymmdd) {
    // Days from the civil date (proleptic Gregorian calendar).
    int y = yyyymmdd / 10000;
    const int m = yyyymmdd / 100 % 100;
    const int d = yyyymmdd % 100;
    // Years are counted from March, so the leap day falls at the end: 19700101 becomes year 1969
    // with day-of-year 306, and the last line yields 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// With spans 1 and 5 and a first date of 20240301, the window runs from 20240225 to 20240229. A
// near span above the far span leaves it empty.
bool InSpanWindow(int nearSpan, int farSpan, int firstDate, int otherDate) {
    if (firstDate == -1 || otherDate == -1) return true;
    const int first = DayNumber(firstDate);
    const int other = DayNumber(otherDate);
    return first - farSpan <= other && other <= first - nearSpan;
}

namespace {

GroupSpans SpansOf(size_t group, const std::vector<GroupSpans>& spans, const TaskDates& dates) {
    // A group without an entry in spans is handled like one whose spans are both 0.
    GroupSpans span = group < spans.size() ? spans[group] : GroupSpans{};
    if (span.nearSpan == 0 && span.farSpan == 0) span = GroupSpans{dates.start, dates.end};
    return span;
}

}  // namespace

TaskSignalList CollectGroupMatches(const std::vector<TaskSignalList>& results, const std::vector<GroupSpans>& spans,
                                   const TaskDates& dates) {
    TaskSignalList matches;
    // A single group gives no pairs here even when GroupsPass accepts it, so the two functions
    // differ for that case.
    if (results.size() < 2) return matches;
    for (const TaskSignal& first : results.front())
        for (size_t g = 1; g < results.size(); ++g) {
            const GroupSpans span = SpansOf(g, spans, dates);
            for (const TaskSignal& other : results[g])
                if (InSpanWindow(span.nearSpan, span.farSpan, first.m_nDate, other.m_nDate)) matches.push_back(first);
        }
    return matches;
}

bool GroupsPass(const std::vector<TaskSignalList>& results, const std::vector<GroupSpans>& spans,
                const TaskDates& dates) {
    if (results.empty()) return false;
    if (results.size() == 1) return !results.front().empty();
    // One match with any later group is enough; the other later groups need not match.
    for (const TaskSignal& first : results.front())
        for (size_t g = 1; g < results.size(); ++g) {
            const GroupSpans span = SpansOf(g, spans, dates);
            for (const TaskSignal& other : results[g])
                if (InSpanWindow(span.nearSpan, span.farSpan, first.m_nDate, other.m_nDate)) return true;
        }
    return false;
}
