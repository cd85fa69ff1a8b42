/*
 * Converts yyyymmdd numbers to a running day count and back, and works out weekdays and weeks from
 * that count. Date fields are split by the header's inline helpers and range-checked before they
 * reach the count, which checks nothing itself. DateToTime is the one that goes through CTime.
 */
#include "data/BarDates.h"

#include "app/BarTime.h"
#include "platform/Time.h"

namespace {
// Day 31 passes in every month: WeekdayOf then counts 20230231 as 3 March.
bool IsPlausibleDate(uint32_t date) {
    const int year = YearOf(date), month = MonthOf(date), day = DayOf(date);
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
}  // namespace

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return GetDaysInMonth(year, month - 1);
}

int64_t DateToTime(uint32_t date) {
    if (!IsPlausibleDate(date)) return 0;
    return CTime(YearOf(date), MonthOf(date), DayOf(date), 0, 0, 0).GetTime();
}

int64_t CalendarDayNumber(int year, int month, int day) {
    // Days from civil (proleptic Gregorian), March-based year.
    const int y = month <= 2 ? year - 1 : year;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // March becomes 0 and February 11, so a leap day falls at the year's end and shifts no later
    // month.
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

uint32_t DateOfDayNumber(int64_t days) {
    // Civil from days, the inverse of the count above.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    const int64_t y = yoe + era * 400 + (m <= 2);
    return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

int WeekdayOf(uint32_t date) {
    if (!IsPlausibleDate(date)) return 0;
    // 1970-01-01 was a Thursday (5).
    const int64_t days = CalendarDayNumber(YearOf(date), MonthOf(date), DayOf(date));
    // Adding 7 keeps the remainder positive before 1970: day -1 gives 10 % 7 + 1 = 4, Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

bool IsSameWeek(uint32_t first, uint32_t date) {
    const int weekday = WeekdayOf(first);
    if (weekday == 0 || !IsPlausibleDate(date)) return false;
    const int daysLeft = weekday == 1 ? 0 : 8 - weekday;  // weeks run Monday to Sunday
    const int64_t apart = CalendarDayNumber(YearOf(date), MonthOf(date), DayOf(date)) -
                          CalendarDayNumber(YearOf(first), MonthOf(first), DayOf(first));
    // The order matters: a date before first gives false even within the same week.
    return apart >= 0 && apart <= daysLeft;
}

bool IsSameMonth(uint32_t first, uint32_t date) {
    const int month = MonthOf(first);
    return month >= 1 && month <= 12 && YearOf(first) == YearOf(date) && month == MonthOf(date);
}
