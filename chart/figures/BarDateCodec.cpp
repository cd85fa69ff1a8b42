/*
 * Converts replay bar keys to and from calendar dates, maps a minute index to a session time and
 * screens out unusable bars. Encoder and decoder share the two period predicates, so both treat a
 * code alike.
 */
#include "chart/figures/BarDateCodec.h"

#include "app/BarTime.h"
#include "data/BarRecord.h"
#include "data/MarketHead.h"

namespace {

bool IsMinutePeriod(int period) { return (period >= 1 && period <= 5) || period == 10; }
bool IsDatePeriod(int period) { return period >= 6 && period <= 9; }

}  // namespace

uint32_t EncodeBarDate(int period, const SYSTEMTIME& date) {
    if (IsMinutePeriod(period))
        return PackMinuteBarTime(date.wYear, date.wMonth, date.wDay, date.wHour, date.wMinute);
    if (IsDatePeriod(period)) return uint32_t{date.wYear} * 10000u + uint32_t{date.wMonth} * 100u + date.wDay;
    return 0;
}

void DecodeBarDate(int period, uint32_t value, SYSTEMTIME& date) {
    date = SYSTEMTIME{};
    if (IsDatePeriod(period)) {
        date.wYear = static_cast<WORD>(value / 10000);
        date.wMonth = static_cast<WORD>(value / 100 % 100);
        date.wDay = static_cast<WORD>(value % 100);
    } else if (IsMinutePeriod(period)) {
        // The packed key is read from its decimal digits: 2512011430 gives year 25 + 1990 = 2015,
        // month 12, day 01, 14:30.
        date.wYear = static_cast<WORD>(value / 100000000u + 1990);
        date.wMonth = static_cast<WORD>(value / 1000000u % 100);
        date.wDay = static_cast<WORD>(value / 10000u % 100);
        date.wHour = static_cast<WORD>(value / 100u % 100);
        date.wMinute = static_cast<WORD>(value % 100);
    }
}

int MinuteIndexToTime(int count, int index, const MarketKindInfo* kind) {
    if (!kind || count <= 0) return 0;
    int lastClose = 0;
    for (const auto& session : kind->m_sessions) {
        const int open = session[0], close = session[1];
        if (open == -1 || close == -1) break;
        if (index >= 0 && index <= close - open) return open + index;
        lastClose = close;
        // Subtracting the session's length without adding 1 makes the break count once: with
        // sessions 570-690 and 780-900, index 120 gives 690 and index 121 gives 781, not 780. A
        // negative index matches no session and ends at the last close.
        index -= close - open;
    }
    return lastClose;
}

bool IsInvalidBar(const BarRecord& bar) {
    return bar.m_dwDate == 0 || bar.m_nOpen <= 0 || bar.m_nHigh <= 0 || bar.m_nLow <= 0 || bar.m_nClose <= 0;
}
