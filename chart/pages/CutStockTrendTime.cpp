// The intraday page's time axis: slot times, time texts and the grid step.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "app/NameTables.h"
#include "chart/pages/CutStockTrend.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/TradingSessions.h"

using namespace trendstate;

namespace {

// Converts slot numbers of the intraday page into times, label texts and a grid spacing.
// GetSlotTime and GetBarTimeText share one scheme: a tick slot carries its own minute index, a
// multi-day slot is split into day and minute, and a plain slot is the minute index itself. In
// multi-day mode the calendar date comes from the day list and the clock from the session table,
// and the two are joined at the end. A time of 0 stands for no time throughout, and the text then
// stays empty.
bool LocalTm(int64_t t, std::tm& out) {
    if (t == 0) return false;
    const time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

// Year, month and day packed as yyyymmdd, so comparing two keys as integers compares the dates.
int DateKeyOf(const std::tm& t) { return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday; }

}  // namespace

CString FormatDayTitle(int date) {
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    // Noon keeps a daylight saving change from moving the time onto a neighbouring day. mktime
    // then fills in tm_wday, which counts from Sunday as 0, hence the + 1 below: Tuesday is passed
    // as 3.
    t.tm_hour = 12;
    t.tm_isdst = -1;
    std::mktime(&t);
    CString text;
    text.Format("%04d/%02d/%02d %s", y, m, d, GetWeekdayName(t.tm_wday + 1));
    return text;
}

int CCutStockTrend::TimeGridStep(const StockInfo* stock) {
    if (!stock || MarketClassOf(stock->m_code.m_wMarket) == kMarketClassStocks) return 30;
    if (MarketClassOf(stock->m_code.m_wMarket) == kMarketClassForex) return 240;
    const MarketKindInfo* kind = GetKindInfo(stock->m_code.m_wMarket);
    if (!kind) return 30;
    const int M = kind->m_nTradingMinutes;
    int step = 30;
    // 240 minutes keep 30. 105 is no multiple of 30 but is one of 35, so it gives 35. 555 gives
    // 556 / 60 = 9, so 90.
    if (M > 0 && (M > 240 || M % 30 != 0)) step = (M <= 240 && M % 35 == 0) ? 35 : ((M + 1) / 60) * 10;
    // Under an hour of trading would give 0, which the layouts divide by.
    return step < 1 ? 30 : step;
}

int64_t CCutStockTrend::GetSlotTime(int slot) const {
    if (slot < 0 || !m_pStock) return 0;
    const MarketType type = m_pStock->m_code.m_wMarket;
    int64_t t = 0;
    if (TestState(kTick)) {
        if (slot >= m_nSlotCount || slot >= m_nSlotCapacity) return 0;
        int32_t minute = 0;
        // The first four bytes of rest hold the trade's minute index; copying them avoids an
        // unaligned read.
        std::memcpy(&minute, m_priceSlots[slot].rest, sizeof minute);
        return MinuteIndexToDateTime(t, type, minute, false, 0) ? t : 0;
    }
    if (TestState(kMultiDay)) {
        const int D = m_nDayMinutes;
        // Adds one position for each full day passed. With D = 240, slot 239 stays 239 on day 0,
        // while slot 240 becomes 241, which is day 1, index 1. A D of 0 skips the split instead of
        // dividing by it.
        int s = D != 0 ? slot + slot / D : slot;
        const int day = D != 0 ? s / D : 0;
        int64_t T = 0;
        if (!MinuteIndexToDateTime(T, type, D ? s % D : s, false, 0)) T = 0;
        int64_t R = 0;
        std::tm r{}, tt{};
        if (day >= 0 && day < static_cast<int>(m_dayList.size())) {
            const int date = m_dayList[static_cast<size_t>(day)]->head.date;
            r.tm_year = date / 10000 - 1900;
            r.tm_mon = date / 100 % 100 - 1;
            r.tm_mday = date % 100;
        } else if (std::abs(slot - m_nSlotCapacity) >= 2) {
            // Past the day list, the date is the one the session table gives for the slot's
            // minute.
            MinuteIndexToDateTime(R, type, D ? slot % D : slot, false, 0);
            if (!LocalTm(R, r)) return 0;
        } else {
            // Within one slot of the capacity, the time at index D supplies both the date and the
            // clock.
            MinuteIndexToDateTime(R, type, D, false, 0);
            T = R;
            if (!LocalTm(R, r)) return 0;
        }
        if (!LocalTm(T, tt)) return 0;
        // The date comes from r and the clock from tt, as T itself may carry another day's date.
        return MakeMarketTime(r.tm_year + 1900, r.tm_mon + 1, r.tm_mday, tt.tm_hour, tt.tm_min, 0);
    }
    return MinuteIndexToDateTime(t, type, slot, false, 0) ? t : 0;
}

// Kind 0 packs digits, kind 1 gives a readable time, and other kinds give axis labels. The text is
// both written to the argument and returned; it is empty when the slot has no time.
CString CCutStockTrend::GetBarTimeText(CString& text, int slot, int kind) {
    text.Empty();
    if (slot < 0) return text;
    const MarketType type = m_pStock ? m_pStock->m_code.m_wMarket : 0;
    std::tm t{};
    if (TestState(kTick)) {
        if (kind == 2) {
            text.Format("%i", slot);
            return text;
        }
        if (slot >= m_nSlotCount || slot >= m_nSlotCapacity || !m_pStock) return text;
        if (!LocalTm(GetSlotTime(slot), t)) return text;
        if (kind == 1) text.Format("%02d/%02d-%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
        else text.Format("%02d%02d%02d%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
        return text;
    }
    if (TestState(kMultiDay)) {
        const int D = m_nDayMinutes > 0 ? m_nDayMinutes : 1;
        int s = slot;
        // Axis labels use the same extra position per day as GetSlotTime; kinds 0 and 1 take the
        // slot as it is.
        if (kind != 0 && kind != 1) s += s / D;
        const int day = s / D;
        if (!m_pStock) return text;
        int64_t T = 0;
        if (!MinuteIndexToDateTime(T, type, s % D, false, 0)) return text;
        std::tm tt{}, r{};
        if (day < static_cast<int>(m_dayList.size())) {
            const int date = m_dayList[static_cast<size_t>(day)]->head.date;
            r.tm_year = date / 10000 - 1900;
            r.tm_mon = date / 100 % 100 - 1;
            r.tm_mday = date % 100;
        } else {
            int64_t R = 0;
            if (std::abs(slot - m_nSlotCapacity) >= 2) MinuteIndexToDateTime(R, type, slot % D, false, 0);
            else {
                MinuteIndexToDateTime(R, type, D, false, 0);
                T = R;
            }
            if (!LocalTm(R, r)) return text;
        }
        if (!LocalTm(T, tt)) return text;
        // True when the slot's trading day lies before the date carried by the session time T.
        const bool earlier = DateKeyOf(tt) > DateKeyOf(r);
        if (kind == 0) {
            text.Format("%02d%02d%02d%02d", r.tm_mon + 1, r.tm_mday, tt.tm_hour, tt.tm_min);
        } else if (kind == 1) {
            if (earlier) text.Format("%02d/%02d-%02d:%02d", r.tm_mon + 1, r.tm_mday, tt.tm_hour, tt.tm_min);
            else text.Format("%02d:%02d", tt.tm_hour, tt.tm_min);
        } else if (earlier) {
            // An earlier day is labelled with its date near its edges only: with D = 240 the tenth
            // is 24, so minutes 0 to 24 and 216 to 239 get the date and the rest stay blank.
            const int f = slot % D, tenth = D / 10;
            if (f <= tenth || D - f <= tenth) text.Format("%02d/%02d", r.tm_mon + 1, r.tm_mday);
        } else {
            text.Format("%02d:%02d", tt.tm_hour, tt.tm_min);
        }
        return text;
    }
    if (!m_pStock) return text;
    int64_t T = 0;
    if (!MinuteIndexToDateTime(T, type, slot, false, 0) || !LocalTm(T, t)) return text;
    if (kind == 0 && TestState(kMini | kHistory)) text.Format("%02d%02d", t.tm_hour, t.tm_min);
    else text.Format("%02d:%02d", t.tm_hour, t.tm_min);
    return text;
}
