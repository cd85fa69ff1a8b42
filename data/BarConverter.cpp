/*
 * Turns a run of ascending bars into fewer, longer ones in one forward pass. Convert first applies
 * any ex-rights adjustment to the caller's own array, then either copies the bars, when their
 * period needs no merging, or repeatedly asks GroupSize how many bars come next and has Merge fold
 * them into one. Minute bars are grouped by their place in the trading sessions, day bars by
 * calendar or by plain count. The result array belongs to the converter and holds until the next
 * conversion with the same mode.
 */
#include "data/BarConverter.h"

#include <algorithm>
#include <cstring>

#include "app/PeriodTable.h"
#include "app/ServerCapability.h"
#include "data/BarDates.h"
#include "data/DataPaths.h"
#include "data/ExRightsAdjust.h"
#include "data/MarketRegistry.h"

namespace {
int ClockMinute(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// Minute bars keep hhmm in the last four decimal digits of the date; the digits above them tell
// the day. A bar outside the sessions stands alone.
int MinuteGroupSize(const BarRecord* bars, int remaining, int span, const MarketKindInfo* kind) {
    const uint32_t day = bars[0].m_dwDate / 10000;
    const int start = BarConverter::SessionPosition(static_cast<int>(bars[0].m_dwDate % 10000), kind);
    if (start < 0 || span <= 1) return 1;
    // Slots are closed at their end: with span 15, positions 1 to 15 end at 15 and 16 to 30 at 30.
    // Position 0, the opening minute, gives 0 and so forms its own slot.
    const int slotEnd = (start + span - 1) / span * span;
    int n = 1;
    while (n < remaining) {
        const BarRecord& bar = bars[n];
        if (bar.m_dwDate / 10000 != day) break;
        const int position = BarConverter::SessionPosition(static_cast<int>(bar.m_dwDate % 10000), kind);
        if (position < 0 || position > slotEnd) break;
        ++n;
    }
    return n;
}
}  // namespace

int BarConverter::SessionPosition(int hhmm, const MarketKindInfo* kind) {
    const int hh = hhmm / 100, mm = hhmm % 100;
    if (!kind) {
        const int t = hh * 60 + mm;
        // Without a session table, 9:30 to 11:30 gives 0 to 120 and 13:00 to 15:00 gives 121 to
        // 241.
        if (t >= 9 * 60 + 30 && t <= 11 * 60 + 30) return (hh - 9) * 60 + mm - 30;
        if (t >= 13 * 60 && t <= 15 * 60) return (hh - 13) * 60 + mm + 121;
        return -1;
    }
    const int t = ClockMinute(hhmm);
    int before = 0;
    for (const auto& session : kind->m_sessions) {
        const int open = session[0], close = session[1];
        // A negative time ends the table early.
        if (open < 0 || close < 0) break;
        if (open <= t && t <= close) return t - open + before;
        // Earlier sessions add their length, so breaks take no positions: with 9:30-11:30 and
        // 13:00-15:00, 13:05 is 5 + 120 = 125.
        before += (close + 1440 - open) % 1440;
    }
    return -1;
}

bool BarConverter::IsStoredPeriod(const BarRequestHead& request) {
    return request.m_nPeriod == 1 || (GetServerCapabilityWord() & kServerDeliversStandardPeriods) ||
           IsStandardPeriod(static_cast<WORD>(request.m_nKind), static_cast<WORD>(request.m_nPeriod));
}

int BarConverter::GroupSize(const BarRecord* bars, int remaining, const BarRequestHead& request,
                            const MarketKindInfo* kind) {
    if (remaining <= 1) return 1;
    const int period = request.m_nPeriod;
    int n = 1;
    switch (request.m_nKind) {
    case kDataDayBars:
        if (period == 30) {
            const int limit = std::min(remaining, DaysInMonth(YearOf(bars[0].m_dwDate), MonthOf(bars[0].m_dwDate)));
            while (n < limit && IsSameMonth(bars[0].m_dwDate, bars[n].m_dwDate)) ++n;
        } else if (period == 7) {
            const int limit = std::min(remaining, 7);
            while (n < limit && IsSameWeek(bars[0].m_dwDate, bars[n].m_dwDate)) ++n;
        } else {
            // Counted from the first bar given, so seven bars of period 3 make groups of 3, 3 and
            // 1. A period below 1 counts as 1, which keeps Convert's loop moving.
            n = std::clamp(period, 1, remaining);
        }
        return n;
    case kDataFiveMinuteBars: return std::max(1, MinuteGroupSize(bars, remaining, 5 * period, kind));
    case kDataMinuteBars: return std::max(1, MinuteGroupSize(bars, remaining, period, kind));
    default: return 1;
    }
}

void BarConverter::Merge(const BarRecord* bars, int n, BarRecord& merged) {
    merged = bars[0];
    // A lone bar keeps its own flags and handle, even without the extra-info flag.
    if (n == 1) return;
    const BarRecord& lastBar = bars[n - 1];
    merged.m_dwDate = lastBar.m_dwDate;
    merged.m_nClose = lastBar.m_nClose;
    merged.m_nExtra = lastBar.m_nExtra;
    // The copy of the first bar already holds its sums; they are cleared because the loop adds
    // that bar again.
    merged.m_nAmount = 0;
    merged.m_dwVolume = 0;
    const BarRecord* flaggedWithSlot = nullptr;
    const BarRecord* lastFlagged = nullptr;
    for (int i = 0; i < n; ++i) {
        const BarRecord& bar = bars[i];
        merged.m_nHigh = std::max(merged.m_nHigh, bar.m_nHigh);
        merged.m_nLow = std::min(merged.m_nLow, bar.m_nLow);
        // Sums wrap as the 32-bit fields of the file do.
        merged.m_nAmount = static_cast<int32_t>(static_cast<uint32_t>(merged.m_nAmount) +
                                                static_cast<uint32_t>(bar.m_nAmount));
        merged.m_dwVolume += bar.m_dwVolume;
        if (bar.m_dwFlags & kBarFlagExtraInfo) {
            lastFlagged = &bar;
            if (!flaggedWithSlot && bar.m_dwExtraHandle) flaggedWithSlot = &bar;
        }
    }
    const BarRecord* flags = flaggedWithSlot ? flaggedWithSlot : lastFlagged;
    merged.m_dwFlags = flags ? flags->m_dwFlags : 0;
    merged.m_dwExtraHandle = flags ? flags->m_dwExtraHandle : 0;
}

BarArray* BarConverter::Convert(BarRecord* bars, int count, const BarRequestHead* request, int mode, int exRights,
                                int copy) {
    if (!bars || count <= 0 || !request) return nullptr;
    BarArray* result = GetResult(mode);
    if (!result) return nullptr;
    // Must come before the stored-period test: with copy 0 the caller gets null, yet its own bars
    // have been adjusted.
    if (exRights && request->m_nKind == kDataDayBars) AdjustBarsForExRights(bars, count, &request->m_code, exRights);
    if (IsStoredPeriod(*request)) {
        if (!copy) return nullptr;
        result->Resize(count);
        std::memcpy(result->GetOwned(), bars, static_cast<size_t>(count) * sizeof(BarRecord));
        return result;
    }
    if (request->m_nKind == kDataSecondBars) return nullptr;
    // Groups hold at least one bar, so count is the most that can be made; SetCount trims the
    // rest.
    result->Resize(count);
    BarRecord* out = result->GetOwned();
    if (!out) return nullptr;
    const MarketKindInfo* kind = request->m_nKind == kDataDayBars ? nullptr : GetKindInfo(request->m_code.m_wMarket);
    m_nConsumed = 0;
    m_pLast = bars + count - 1;
    int made = 0;
    while (m_nConsumed < count) {
        const int n = GroupSize(bars + m_nConsumed, count - m_nConsumed, *request, kind);
        Merge(bars + m_nConsumed, n, m_merged);
        out[made++] = m_merged;
        m_nConsumed += n;
    }
    result->SetCount(made);
    return result;
}
