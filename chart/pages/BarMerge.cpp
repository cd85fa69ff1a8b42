/*
 * Builds the merged series in a local vector and hands it to the buffer in one call, so running
 * out of memory while merging leaves the buffer untouched. MergeSorted does the work when bars are
 * held. Without held bars a filter is enough, and that path neither sorts, removes duplicates nor
 * clears kBarFlagFromServer.
 */
#include "chart/pages/BarMerge.h"

#include <algorithm>
#include <new>
#include <vector>

bool IsValidMergeBar(const BarRecord& bar) {
    return bar.m_dwDate != 0 && bar.m_nOpen > 0 && bar.m_nHigh > 0 && bar.m_nLow > 0 && bar.m_nClose > 0;
}

namespace {

// Sorted, deduplicated valid bars of held followed by incoming.
std::vector<BarRecord> MergeSorted(const BarRecord* held, int heldCount, const BarRecord* bars, int count) {
    std::vector<BarRecord> all;
    all.reserve(static_cast<size_t>(heldCount) + static_cast<size_t>(count));
    all.insert(all.end(), held, held + heldCount);
    all.insert(all.end(), bars, bars + count);
    std::stable_sort(all.begin(), all.end(),
                     [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; });
    std::vector<BarRecord> merged;
    merged.reserve(all.size());
    for (const BarRecord& bar : all) {
        if (!IsValidMergeBar(bar)) continue;
        if (!merged.empty() && merged.back().m_dwDate == bar.m_dwDate) {
            // The first bar of a date stays unless a flagged one follows: closes of 10 held, 11
            // unflagged and 12 flagged end as 12.
            if ((bar.m_dwFlags & kBarFlagFromServer) == 0) continue;
            merged.back() = bar;
        } else {
            merged.push_back(bar);
        }
        // The test above reads the flag from the source bar in all, so clearing it on the kept
        // copy cannot affect a later bar of the same date.
        merged.back().m_dwFlags &= ~kBarFlagFromServer;
    }
    return merged;
}

}  // namespace

bool MergeIntoSecondSeries(CBarBuffer& buffer, const BarRecord* bars, int count) {
    if (!bars || count <= 0) return false;
    std::vector<BarRecord> result;
    try {
        if (buffer.GetSecondBars() && buffer.m_nSecondCount > 0) {
            result = MergeSorted(buffer.GetSecondBars(), buffer.m_nSecondCount, bars, count);
        } else {
            result.reserve(static_cast<size_t>(count));
            std::copy_if(bars, bars + count, std::back_inserter(result), IsValidMergeBar);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (result.empty()) return false;
    const int n = static_cast<int>(result.size());
    if (!buffer.SetSecondBars(result.data(), n)) return false;
    buffer.m_nSecondCount = n;
    return true;
}
