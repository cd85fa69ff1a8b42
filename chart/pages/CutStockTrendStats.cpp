// The intraday page's figures for other windows: the interval statistics
// of a stretch of minutes (the visible range, or dates and times), the
// calendar time of a minute and the cursor information of a point.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketType.h"
#include "data/TradingSessions.h"
#include "formula/CVqDataSource.h"

using namespace trendstate;

namespace {

// Turns a stretch of intraday minutes into summary figures and a hit point into stock information.
// GetIntervalStats asks StatisticsRange for a first minute and a count, walks the price slots
// once, then dates the results through GetMinuteTime. StatisticsRange reads the caller's dates and
// times, so the range is settled before any result is written to the record. Positions are minute
// indexes into m_priceSlots, and on a multi-day page they run on from one day to the next.
// GetCursorInfo stands apart and needs just the hit test and the stock.
constexpr int32_t kEarliestDate = 19900101;

// The time of day of t put on the date yyyymmdd, local time; 0 when t is 0.
int64_t OnDate(int64_t t, int32_t date) {
    // A date of 0 or less leaves t on its own day, so a caller without a market date still gets a
    // usable clock time.
    if (t == 0 || date <= 0) return t;
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return 0;
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    // Lets mktime work out daylight saving for the new date; the flag taken from t's own day could
    // shift the result by an hour.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// The result is yyyymmdd, so 5 March 2024 gives 20240305; a zero or unconvertible time gives 0.
int32_t DateOf(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    if (t == 0 || !localtime_r(&tt, &tm)) return 0;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// The result is hhmm as a plain number, so 09:31 gives 931 and midnight gives 0, the same as no
// time.
int32_t ClockOf(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    if (t == 0 || !localtime_r(&tt, &tm)) return 0;
    return tm.tm_hour * 100 + tm.tm_min;
}

}  // namespace

// The top four bits admit only 0x5xxx and 0x8xxx, and the group 0x59xx is then taken out again:
// 0x8100 gives TRUE, 0x5901 gives FALSE. GetIntervalStats reports no amount for a type that gives
// TRUE.
BOOL CCutStockTrend::IsVolumeless(MarketType type) {
    const MarketType cls = type & 0xF000;
    if (cls != 0x5000 && cls != 0x8000) return FALSE;
    const MarketType group = type & 0xFF00;
    return group == 0x4400 || group == 0x4900 || group == 0x5900 ? FALSE : TRUE;
}

int64_t CCutStockTrend::GetMinuteTime(int minute) const {
    if (minute < 0 || !m_pStock || minute >= m_nSlotCount) return 0;
    if (TestState(kTick)) return GetSlotTime(minute);
    const MarketType type = m_pStock->m_code.m_wMarket;
    int32_t date = TestState(kHistory) && m_historyDay.head.date ? m_historyDay.head.date : MarketDate();
    int index = minute;
    // Splits a running index into day and minute: with 241 minutes a day, minute 500 is day 2,
    // index 18. A day beyond the list keeps the date chosen above.
    if (TestState(kMultiDay)) {
        const int perDay = std::max(m_nDayMinutes, 1);
        const int day = minute / perDay;
        index = minute % perDay;
        if (day < static_cast<int>(m_dayList.size())) date = m_dayList[static_cast<size_t>(day)]->head.date;
    }
    int64_t t = 0;
    if (!MinuteIndexToDateTime(t, type, index, false, 0)) return 0;
    return OnDate(t, date);
}

// Gives the first minute s and the count for GetIntervalStats. Both dates at -1 mean the visible
// range; anything else is read as dates and times. On FALSE the outputs mean nothing.
BOOL CCutStockTrend::StatisticsRange(const IntervalRecord& record, int last, int& s, int& count) const {
    if (record.m_nStartDate == -1 && record.m_nEndDate == -1) {
        // The range the active figure shows.
        const auto* figure = dynamic_cast<const CDrawTechKLine*>(m_pActiveFigure);
        if (!figure) return FALSE;
        const int visible = static_cast<int>(figure->GetZoomRecord().m_fValue1);
        int e = static_cast<int>(figure->GetZoomRecord().m_fValue2 + 2);
        s = e - visible;
        if (s >= last) return FALSE;
        s = std::max(s, 0);
        e = std::min(e, last - 1);
        // With 100 visible, m_fValue2 at 238 and last at 241, e is 240 and s is 140, so e - s + 1
        // is 101 and the visible count cuts it to 100. With m_fValue2 at 48, s is raised from -50
        // to 0 and the count is 51.
        count = std::min({visible, e - s + 1, m_nSlotCapacity});
        return TRUE;
    }
    if (!m_pStock) return FALSE;
    int first = GetMinuteOfTime(record.m_nStartTime), end = GetMinuteOfTime(record.m_nEndTime);
    const int32_t today = MarketDate();
    if (TestState(kMultiDay) && today != 0 &&
        (record.m_nStartDate != record.m_nEndDate || record.m_nEndDate != today)) {
        if (m_dayList.empty()) return FALSE;
        // A date that is not listed falls back to the last day; the empty list was refused above,
        // so the index cannot become -1.
        auto dayOf = [&](int32_t date) {
            for (size_t i = 0; i < m_dayList.size(); ++i)
                if (m_dayList[i]->head.date == date) return static_cast<int>(i);
            return static_cast<int>(m_dayList.size()) - 1;
        };
        const int perDay = std::max(m_nDayMinutes, 1);
        first += dayOf(record.m_nStartDate) * perDay;
        end += dayOf(record.m_nEndDate) * perDay;
    }
    if (last < first) return FALSE;
    s = std::max(first, 0);
    end = std::min(end, last);
    // An end before s gives a count of 0 or less, which the caller refuses. The end may equal
    // last, one past the final slot, so the caller also trims the count.
    count = end - s + 1;
    return TRUE;
}

int CCutStockTrend::GetIntervalStats(void* target) {
    auto* record = static_cast<IntervalRecord*>(target);
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(m_pActiveFigure);
    if (!record || !figure) return 0;
    // The last minute the figure shows, within the filled minutes.
    const int last = std::min({figure->LastVisibleBar(), m_nSlotCount, static_cast<int>(m_priceSlots.size())});
    int s = 0, count = 0;
    if (!StatisticsRange(*record, last, s, count) || s < 0 || count <= 0) return 0;
    count = std::min(count, static_cast<int>(m_priceSlots.size()) - s);
    if (count <= 0) return 0;
    // Comes after the last refusal, so a failed request leaves the record as it was. The sums
    // below start from 0, while members laid out before m_code keep their contents.
    std::memset(&record->m_code, 0, sizeof(IntervalRecord) - offsetof(IntervalRecord, m_code));
    if (m_pStock) record->m_code = m_pStock->m_code;
    record->m_nCount = count;
    const int end = s + count - 1;
    auto price = [&](int i) { return m_priceSlots[static_cast<size_t>(i)].price; };
    // The volume and average series may be shorter than the price slots; a missing entry counts as
    // 0.
    auto series = [](const std::vector<int32_t>& values, int i) {
        return i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0;
    };
    // Strict comparisons keep the earliest minute when several share the same high or low.
    int high = s, low = s;
    for (int i = s; i <= end; ++i) {
        if (price(i) > price(high)) high = i;
        if (price(i) < price(low)) low = i;
        record->m_dVolume += series(m_volume, i);
        // The cast comes before the product, because volume times price can exceed 32 bits.
        record->m_dAmount += static_cast<double>(series(m_volume, i)) * price(i);
        record->m_dCloseSum += series(m_average, i);
    }
    record->m_dAmount /= 10000.0;
    if (m_pStock && IsVolumeless(m_pStock->m_code.m_wMarket)) record->m_dAmount = 0;
    record->m_nFirstOpen = price(s);
    record->m_nHigh = price(high);
    record->m_nLow = price(low);
    record->m_nLastClose = price(end);
    record->m_nFirstTime = static_cast<int32_t>(GetMinuteTime(s));
    record->m_nHighTime = static_cast<int32_t>(GetMinuteTime(high));
    record->m_nLowTime = static_cast<int32_t>(GetMinuteTime(low));
    record->m_nLastTime = static_cast<int32_t>(GetMinuteTime(end));
    // The reference is the price just before the range; a range from minute 0 uses the previous
    // close instead.
    record->m_nReference = s > 0 ? price(s - 1) : (m_pStock ? m_pStock->m_lPrevClose : 0);
    if (TestState(kMultiDay)) {
        // Anything below 19900101, the -1 of a visible-range request included, is replaced by the
        // real date of the range's edge.
        if (record->m_nStartDate < kEarliestDate) record->m_nStartDate = DateOf(GetMinuteTime(s));
        if (record->m_nEndDate < kEarliestDate) record->m_nEndDate = DateOf(GetMinuteTime(end));
    }
    // The clock times of the range, for the tick statistics.
    if (record->m_nStartTime < 0) record->m_nStartTime = ClockOf(GetMinuteTime(s));
    if (record->m_nEndTime < 0) record->m_nEndTime = ClockOf(GetMinuteTime(end));
    record->m_nFirstBar = s;
    // One past the last minute: s = 140 with a count of 100 ends at minute 239 and stores 240.
    record->m_nEndBar = s + count;
    if (m_pDataSource) record->m_dCapital = m_pDataSource->GetCapital().m_dValue;
    return 1;
}

// Fills out from the stock and the minute under the point; a point that hits no filled minute
// leaves out untouched.
int CCutStockTrend::GetCursorInfo(int, int x, int y, CursorInfoRecord& out) {
    const int minute = HitMinute(x, y);
    if (minute < 0 || !m_pStock || minute >= static_cast<int>(m_priceSlots.size())) return 0;
    out.m_nReserved = 0;
    out.m_code = m_pStock->m_code;
    std::memcpy(out.m_szName, m_pStock->m_szName, sizeof out.m_szName);
    std::memcpy(out.m_szShortCode, m_pStock->m_szShortCode, sizeof out.m_szShortCode);
    out.m_lPrevClose = m_pStock->m_lPrevClose;
    out.m_lAvgVolume5 = m_pStock->m_lAvgVolume5;
    // A unit below 1 is taken as 1, which rules out a division by zero; 12340 with a unit of 1000
    // gives 12.34.
    out.m_fValue = static_cast<float>(m_priceSlots[static_cast<size_t>(minute)].price /
                                      std::max<double>(m_fPriceUnit, 1.0));
    return 0;
}
