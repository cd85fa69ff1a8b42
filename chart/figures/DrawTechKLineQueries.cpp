// The bar and date questions an indicator figure answers for drawing tools,
// overlays and the page.
#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"

// Answers date and range questions by searching the bar records, which must be in ascending date
// order. Date lookups read the bars through the bar buffer, while clipping and the high/low scan
// use the figure's own pointer and count. CountBarsBetween rests on FindBarIndexByDate and its
// fallback to the bar before a missing date.
int CDrawTechKLine::ClipDateRange(DateSpan& range, const DateSpan& other) {
    if (!m_pBars || m_nBarCount <= 0) return 1;
    const double first = m_pBars[0].m_dwDate;
    const double last = m_pBars[m_nBarCount - 1].m_dwDate;
    if (first >= std::trunc(range.start)) {
        range.start = first;
        range.end = other.end;
        return 1;
    }
    if (std::trunc(range.end) < last) return 0;
    range.start = other.start;
    range.end = last;
    return 2;
}

// Returns the index of an exact match, -2 without bars, or -1 with the last earlier bar in before.
// For dates 10, 20 and 30, asking for 25 gives -1 and before = 1; asking for 5 gives before = -1.
int CDrawTechKLine::FindBarIndexByDate(uint32_t date, int& before) const {
    const BarRecord* bars = m_pBarBuffer ? m_pBarBuffer->GetBars() : nullptr;
    const int count = m_pBarBuffer ? m_pBarBuffer->m_nBarCount : 0;
    if (!bars || count <= 0) return -2;
    const BarRecord* end = bars + count;
    const BarRecord* it =
        std::lower_bound(bars, end, date, [](const BarRecord& b, uint32_t d) { return b.m_dwDate < d; });
    if (it != end && it->m_dwDate == date) return static_cast<int>(it - bars);
    before = static_cast<int>(it - bars) - 1;
    return -1;
}

// Counts both ends, so equal dates on a bar give 1. A date earlier than the first bar makes the
// result 0.
int CDrawTechKLine::CountBarsBetween(uint32_t d1, uint32_t d2) {
    auto indexOf = [this](uint32_t date) {
        int before = -1;
        const int at = FindBarIndexByDate(date, before);
        return at >= 0 ? at : at == -1 ? before : -1;
    };
    const int i2 = indexOf(d2), i1 = indexOf(d1);
    if (i1 < 0 || i2 < 0) return 0;
    return i2 - i1 + 1;
}

// Scans from up to but not including to, clamped to the data. If no bar is drawable, both records
// keep index -1, which callers must test before using the values.
void CDrawTechKLine::GetHighLowIndex(int from, int to, ExtremeRecord& highest, ExtremeRecord& lowest,
                                     BarRangeSums& sums) const {
    highest = ExtremeRecord{-1, static_cast<double>(INT_MIN)};
    lowest = ExtremeRecord{-1, static_cast<double>(INT_MAX)};
    sums = BarRangeSums{};
    for (int i = std::max(from, 0); m_pBars && i < std::min(to, m_nBarCount); ++i) {
        const BarRecord& bar = m_pBars[i];
        if (!IsDrawableBar(bar)) continue;
        // The strict comparison keeps the earliest bar among equal highs; the lows work the same
        // way.
        if (bar.m_nHigh > highest.m_dValue) highest = ExtremeRecord{i, static_cast<double>(bar.m_nHigh)};
        if (bar.m_nLow < lowest.m_dValue) lowest = ExtremeRecord{i, static_cast<double>(bar.m_nLow)};
        sums.volume += bar.m_dwVolume;
    }
}

BOOL CDrawTechKLine::IsBarMarked(int bar) const { return m_pBarBuffer ? m_pBarBuffer->IsBarMarked(bar) : FALSE; }
