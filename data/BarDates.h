// Calendar helpers on yyyymmdd bar dates for the period conversion.
#pragma once

#include <cstdint>

inline int YearOf(uint32_t date) { return static_cast<int>(date / 10000); }
inline int MonthOf(uint32_t date) { return static_cast<int>(date % 10000 / 100); }
inline int DayOf(uint32_t date) { return static_cast<int>(date % 100); }
// Days of month 1..12 of the year; 0 for another month.
int DaysInMonth(int year, int month);
// Local midnight of the date; 0 (the null time) when the year is outside
// 1900-9999, the month outside 1-12 or the day outside 1-31.
int64_t DateToTime(uint32_t date);
// Days since 1970-01-01 of a proleptic Gregorian date, counted by calendar
// (no clock involved, so daylight saving cannot shorten a day).
int64_t CalendarDayNumber(int year, int month, int day);
// The yyyymmdd date of a CalendarDayNumber.
uint32_t DateOfDayNumber(int64_t days);
// 1 = Sunday ... 7 = Saturday; 0 for a date DateToTime refuses.
int WeekdayOf(uint32_t date);
// Both dates valid and in one Monday-to-Sunday week.
bool IsSameWeek(uint32_t first, uint32_t date);
// Same year and month, the month being 1..12.
bool IsSameMonth(uint32_t first, uint32_t date);
