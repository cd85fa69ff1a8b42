// Packed bar times and date numbers.
//
// Bar times are unsigned 32-bit decimal packings:
//   day, week, month and multi-day bars: yyyymmdd
//   minute bars: (year - 1990) * 10^8 + month * 10^6 + day * 10^4 + hhmm
//     (the u32 range ends in 2032: later minute times cannot be packed)
//   multi-second bars: month * 10^8 + day * 10^6 + hhmmss, in the current year
// Date numbers are yyyymmdd, times of day hhmmss. Times are local.
#pragma once

#include "platform/CString.h"
#include "platform/Time.h"
#include "platform/WinTypes.h"

constexpr int kMinuteBarFirstYear = 1990;
constexpr int kMinuteBarLastYear = 2032;

// The local time of a packed bar time. period -1 and kind -1 read a plain
// date number; reserved is ignored (callers pass 0). Invalid values give
// the zero time.
CTime BarTimeToCTime(DWORD barTime, int reserved, int period, int kind);
// The minute bar time of the fields; 0 (refused) for years outside 1990 to
// 2032 or fields outside their ranges.
DWORD PackMinuteBarTime(int year, int month, int day, int hour, int minute);

int GetCurrentDateNumber();
int GetTimeOfDayNumber();

BOOL IsYearInRange(int year);  // 1971 to 2038
// monthIndex 0 to 11; 30 for an index above 11.
int GetDaysInMonth(int year, int monthIndex);
// year, or a yyyymmdd number (values above 9999 are divided by 10000).
BOOL IsLeapYear(int yearOrDate);
// A real calendar date of a year in range that is not in the future.
BOOL IsValidPastDate(int date);
// The date at 00:00 when IsValidPastDate accepts it, else the zero time.
CTime DateNumberToCTime(int date);
// The local yyyymmdd date of a time (seconds since 1970); 0 for a time the
// calendar cannot show.
int TimeToDateNumber(int64_t time);
// The previous Monday-to-Friday date, or -1 for an invalid date.
int GetPreviousWeekday(int date);
// "yyyy年mm月dd日" when date > 19710101, then "hh:mm:ss" when time >= 0.
CString FormatDateTimeText(int date, int time);
