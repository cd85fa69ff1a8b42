/*
 * Packs bar times into integer keys and steps a time on to bars not yet there. Minute steps follow
 * a fixed session table and cross into the next trading day through the day step, which skips
 * weekends with Weekday. Seconds bars take their session from the caller's segments instead.
 * Nothing here keeps state.
 */
#include "chart/pages/KLineDates.h"

#include <algorithm>

#include "app/BarTime.h"
#include "data/BarDates.h"

uint32_t MakeMinuteDateKey(int year, int month, int day, int hour, int minute) {
    if (year == 0) return 0;
    return PackMinuteBarTime(year, month, day, hour, minute);
}

uint32_t MakeSecondsDateKey(int month, int day, int hour, int minute, int second) {
    // Each field must stay within its two decimal digits or it would spill into the next. 5 March
    // 09:30:15 gives 305093015.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return 0;
    return static_cast<uint32_t>(month) * 100000000u + static_cast<uint32_t>(day) * 1000000u +
           static_cast<uint32_t>(hour * 10000 + minute * 100 + second);
}

int Weekday(int year, int month, int day) {
    int m = month;
    int y = year;
    // January and February count as months 13 and 14 of the year before, so the leap day comes
    // last. 1 January 2024 sums to 2548, a multiple of 7: Monday.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    return (day + 2 * m + 3 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
}

void AddMonths(SYSTEMTIME& time, int n) {
    const int months = time.wYear * 12 + (time.wMonth - 1) + n;
    time.wYear = static_cast<WORD>(months / 12);
    time.wMonth = static_cast<WORD>(months % 12 + 1);
}

namespace {

void AddDays(SYSTEMTIME& time, int n) {
    // Worked in int because a WORD cannot hold the day below 1 that a negative n may give.
    int year = time.wYear, month = time.wMonth, day = time.wDay + n;
    while (day > DaysInMonth(year, month)) {
        day -= DaysInMonth(year, month);
        if (++month > 12) month = 1, ++year;
    }
    while (day < 1) {
        if (--month < 1) month = 12, --year;
        day += DaysInMonth(year, month);
    }
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
}

// Bars carry their end time, but the one ending the morning is stamped 13:00, so morningClose is
// the bar before it.
struct MinuteBarRow {
    int step;
    int firstBar;
    int morningClose;
    int afternoonOpen;
    int close;
};
// Minutes of the day, for periods 1 to 5.
constexpr MinuteBarRow kMinuteBarRows[] = {
    {1, 9 * 60 + 31, 11 * 60 + 29, 13 * 60, 14 * 60 + 59},
    {5, 9 * 60 + 35, 11 * 60 + 25, 13 * 60, 15 * 60},
    {15, 9 * 60 + 45, 11 * 60 + 15, 13 * 60, 15 * 60},
    {30, 10 * 60, 11 * 60, 13 * 60, 15 * 60},
    {60, 10 * 60 + 30, 10 * 60 + 30, 13 * 60, 15 * 60},
};

}  // namespace

void AddTradingDays(SYSTEMTIME& time, int n) {
    AddDays(time, n);
    const int weekday = Weekday(time.wYear, time.wMonth, time.wDay);
    if (weekday >= 5) AddDays(time, 7 - weekday);
}

void NextMinuteBarTime(SYSTEMTIME& time, int period) {
    if (period < 1 || period > 5) return;
    const MinuteBarRow& row = kMinuteBarRows[period - 1];
    const int minute = time.wHour * 60 + time.wMinute;
    int next = minute + row.step;
    // Both tests are for equality, so the time must already lie on the row's grid. For period 2,
    // 11:25 goes to 13:00 and 15:00 to 9:35 of the next trading day.
    if (minute == row.close) {
        AddTradingDays(time, 1);
        next = row.firstBar;
    } else if (minute == row.morningClose) {
        next = row.afternoonOpen;
    }
    time.wHour = static_cast<WORD>(next / 60 % 24);
    time.wMinute = static_cast<WORD>(next % 60);
}

bool FindTradingSegment(std::span<const TradingSegment> segments, int minuteOfDay, TradingSegment& found) {
    for (const TradingSegment& segment : segments) {
        if (segment.m_nStart < 0) break;
        if (segment.m_nStart - 2 <= minuteOfDay && minuteOfDay <= segment.m_nEnd) {
            found = segment;
            return true;
        }
    }
    return false;
}

bool SecondsBarBoundary(std::span<const TradingSegment> segments, int seconds, int secondOfDay, int& boundary) {
    TradingSegment segment{};
    if (seconds < 1 || !FindTradingSegment(segments, secondOfDay / 60, segment)) return false;
    const int start = segment.m_nStart * 60;
    const int end = segment.m_nEnd * 60;
    // With a start of 34200 and 15-second bars, second 34220 has 20 elapsed, index 2 and boundary
    // 34230. A second right on a boundary opens the next bar.
    const int elapsed = secondOfDay - start;
    // Two minutes of grace before the open belong to the first bar.
    const int index = elapsed < 0 ? 1 : elapsed / seconds + 1;
    boundary = std::min(start + seconds * index, end);
    return true;
}
