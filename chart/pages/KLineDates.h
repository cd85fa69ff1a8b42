// Date keys of K-line bars and the calendar steps that place points after
// the last bar.
//
// Keys: day-based bars yyyymmdd; minute bars the packed minute time of
// app/BarTime.h (0 when the time cannot be packed, and such a time starts no
// bar); bars of a number of seconds mmddhhmmss.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Time.h"

// 0 for year 0 and for times PackMinuteBarTime refuses.
uint32_t MakeMinuteDateKey(int year, int month, int day, int hour, int minute);
uint32_t MakeSecondsDateKey(int month, int day, int hour, int minute, int second);

// 0 Monday ... 5 Saturday, 6 Sunday.
int Weekday(int year, int month, int day);
// Month + n, the year carried; the day is left as it is.
void AddMonths(SYSTEMTIME& time, int n);
// Day + n, month and year carried; a result on Saturday or Sunday moves on
// to the Monday after it. The day-of-week field is left as it is.
void AddTradingDays(SYSTEMTIME& time, int n);
// The time of the bar after the one at time for minute periods 1 to 5 on the
// fixed session of 9:30-11:30 and 13:00-15:00; other periods leave it as is.
void NextMinuteBarTime(SYSTEMTIME& time, int period);

// A trading segment in minutes of the day.
struct TradingSegment {
    int16_t m_nStart;
    int16_t m_nEnd;
};
// The first segment with start - 2 <= minute <= end; false when none. A
// segment with a negative start ends the list.
bool FindTradingSegment(std::span<const TradingSegment> segments, int minuteOfDay, TradingSegment& found);
// End (seconds of the day) of the seconds bar holding secondOfDay, a bar
// being `seconds` long from its segment's start and never ending past the
// segment. False outside all segments or for a length below 1.
bool SecondsBarBoundary(std::span<const TradingSegment> segments, int seconds, int secondOfDay, int& boundary);
