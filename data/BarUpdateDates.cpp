/*
 * Translates between times, bar dates and period kinds. PeriodKindOf reduces a request to a kind
 * and sub-kind, and that pair selects one of three date forms: packed minutes, month-to-second
 * digits without a year, or yyyymmdd. BarDateFor writes these forms, while BarDayDate and
 * BarDateToTime read them back, so the same pair must be passed both ways. SessionBarDate builds a
 * packed minute date from a trading minute and the session table.
 */
#include "data/BarUpdateDates.h"

#include <ctime>

#include "data/BarDates.h"
#include "data/MarketLock.h"
#include "data/PackedDate.h"
#include "data/SessionSlotGrid.h"
#include "data/TradingSessions.h"
#include "platform/Time.h"

// A null request gives kind 0 and sub-kind 0; subKind itself may be null.
int PeriodKindOf(const BarRequestHead* request, int* subKind) {
    int sub = 0, kind = 0;
    const int length = request ? request->m_nPeriod : 0;
    switch (request ? request->m_nKind : 0) {
    case 0xC0:
        if (length == 0 || length == 1) kind = kPeriodMinute;
        else kind = kPeriodMultiple, sub = 1;
        break;
    case 0x30:
        // Lengths here count five-minute units: 3 is 15 minutes, 6 is 30 and 12 is 60. Any other
        // length is treated as plain five-minute.
        kind = length == 3 ? 3 : length == 6 ? 4 : length == 12 ? 5 : 2;
        break;
    case 0x10:
        kind = length == 1 ? kPeriodDay : length == 7 ? kPeriodWeek : length == 30 ? kPeriodMonth : kPeriodMultiple;
        break;
    case 0xE0:
        kind = kPeriodMultiple, sub = 2;
        break;
    default:
        break;
    }
    if (subKind) *subKind = sub;
    return kind;
}

int PeriodStepMinutes(int kind) {
    switch (kind) {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 10: return 180;
    default: return 1;
    }
}

uint32_t PackMinuteDate(int year, int month, int day, int hour, int minute) {
    // Starting the 2000s at 10 keeps packed dates in time order across the century: 1999 gives 9,
    // 2000 gives 10. For 2024-03-05 09:31 the year part is 34 and the result 3403050931.
    const uint32_t y = year < 2000 ? static_cast<uint32_t>(year % 10) : static_cast<uint32_t>(year % 100 + 10);
    return (((y * 100 + month) * 100 + day) * 100 + hour) * 100 + minute;
}

uint32_t MinuteDateToDay(uint32_t value) {
    // Drops hour and minute: 3403050931 leaves 340305, which becomes 20240305, while 812311500
    // leaves 81231 and becomes 19981231.
    const uint32_t d = value / 10000;
    // One digit stands for a year of the 1990s, as the packing writes it.
    return d >= 100000 ? d - 100000 + 20000000 : d + 19900000;
}

uint32_t BarDateFor(int64_t time, int kind, int subKind) {
    std::tm t{};
    if (!timeutil::ToLocal(time, t)) return 0;
    const int year = t.tm_year + 1900, month = t.tm_mon + 1;
    if (IsMinutePeriodKind(kind) || (kind == kPeriodMultiple && subKind == 1))
        return PackMinuteDate(year, month, t.tm_mday, t.tm_hour, t.tm_min);
    // Ten digits, MMDDhhmmss, fill the 32-bit value, so the year is left out and readers must
    // supply it.
    if (kind == kPeriodMultiple && subKind == 2)
        return (((static_cast<uint32_t>(month) * 100 + t.tm_mday) * 100 + t.tm_hour) * 100 + t.tm_min) * 100 +
               t.tm_sec;
    return static_cast<uint32_t>(year * 10000 + month * 100 + t.tm_mday);
}

namespace {
int CurrentYear() {
    std::tm now{};
    timeutil::ToLocal(timeutil::NowSeconds(), now);
    return now.tm_year + 1900;
}
}  // namespace

uint32_t BarDayDate(uint32_t barDate, int kind, int subKind, int32_t marketDate) {
    // A market date of 0 or less becomes 0, which switches off the lower limit at the end.
    const uint32_t market = marketDate > 0 ? static_cast<uint32_t>(marketDate) : 0;
    if (barDate == 0) return market;
    uint32_t day = barDate;
    if (IsMinutePeriodKind(kind) || (kind == kPeriodMultiple && subKind == 1))
        day = MinuteDateToDay(barDate);
    else if (kind == kPeriodMultiple && subKind == 2)
        day = static_cast<uint32_t>(CurrentYear()) * 10000 + barDate / 100000000 * 100 + barDate / 1000000 % 100;
    // A bar of 20240304 under market date 20240305 is reported as 20240305.
    return day < market ? market : day;
}

int64_t BarDateToTime(uint32_t barDate, int kind, int subKind) {
    if (kind == kPeriodMultiple && subKind == 2) {
        const int month = static_cast<int>(barDate / 100000000), day = static_cast<int>(barDate / 1000000 % 100);
        const int hour = static_cast<int>(barDate / 10000 % 100), minute = static_cast<int>(barDate / 100 % 100);
        bool ok = false;
        // Fields that FromLocal reports as not ok end as -1, which keeps them apart from a real
        // time of 0.
        const int64_t t = timeutil::FromLocal(CurrentYear(), month, day, hour, minute, barDate % 100, &ok);
        return ok ? t : -1;
    }
    return PackedDateToTime(barDate);
}

uint32_t SessionBarDate(int32_t marketDate, int n, MarketType type, int64_t quoteTime) {
    int count = 0;
    bool pastMidnight = false;
    {
        // The lock covers the reading of the table and is released before the time conversions.
        MarketReadLock lock;
        const int16_t(*table)[2] = GetSessionTable(type, &count);
        if (!table) return 0;
        int highest = 0;
        for (int i = 0; i < count && table[i][0] >= 0; ++i) {
            // A session that starts before an earlier one's end, or ends before its own start,
            // marks the table as crossing midnight. Sessions 1260-1500 then 540-690 do, since 540
            // is below 1500.
            if (table[i][0] < highest || table[i][1] < table[i][0]) pastMidnight = true;
            if (table[i][1] > highest) highest = table[i][1];
        }
    }
    int m = SessionClockMinute(n, type);
    int year = 0, month = 0, day = 0;
    // Without a quote time, the calendar day comes from the market date alone.
    if (quoteTime <= 0) {
        const int64_t base = PackedDateToTimeOrNow(static_cast<uint32_t>(marketDate));
        std::tm t{};
        if (!timeutil::ToLocal(base, t)) return 0;
        year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    } else {
        std::tm q{};
        if (!timeutil::ToLocal(quoteTime, q)) return 0;
        year = q.tm_year + 1900, month = q.tm_mon + 1, day = q.tm_mday;
        const uint32_t quoteDay = static_cast<uint32_t>(year * 10000 + month * 100 + day);
        // For an ordinary session the day of the month is the market date's, while year and month
        // stay the quote's.
        if (m < 1440 && !pastMidnight) day = DayOf(static_cast<uint32_t>(marketDate));
        // The quote's day is already past the market date here, so rolling over once more would
        // land a day late; the result is 00:00 of the quote's day.
        if (m >= 1440 && static_cast<uint32_t>(marketDate) < quoteDay) m = 0;
    }
    // Minutes of 24 hours and more roll into the next day.
    const int64_t time = MakeMarketTime(year, month, day, m / 60, m % 60, 0);
    std::tm r{};
    if (!timeutil::ToLocal(time, r)) return 0;
    return PackMinuteDate(r.tm_year + 1900, r.tm_mon + 1, r.tm_mday, r.tm_hour, r.tm_min);
}
