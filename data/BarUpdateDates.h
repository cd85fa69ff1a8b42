// Period kinds and bar dates of the intraday bar builder.
//
// Period kinds: 1 one-minute, 2 five-minute, 3 fifteen-minute, 4
// thirty-minute, 5 sixty-minute, 10 hundred-and-eighty-minute (the minute
// kinds); 6 day, 7 week, 8 month, 9 multiple (the day kinds). A multiple
// has a sub-kind: 0 days, 1 minutes, 2 seconds.
#pragma once

#include <cstdint>

#include "data/BarRecord.h"
#include "data/MarketType.h"

constexpr int kPeriodMinute = 1;
constexpr int kPeriodDay = 6;
constexpr int kPeriodWeek = 7;
constexpr int kPeriodMonth = 8;
constexpr int kPeriodMultiple = 9;

// The period kind of a bar request (0 for kinds that are no bars) and its
// sub-kind.
int PeriodKindOf(const BarRequestHead* request, int* subKind);
inline bool IsMinutePeriodKind(int kind) { return (kind >= 1 && kind <= 5) || kind == 10; }
// The minutes of one step of a minute kind; 1 for other kinds.
int PeriodStepMinutes(int kind);

// Years 1900-1999 keep their last digit, later years their last two
// digits plus 10; then month, day, hour and minute, two digits each.
uint32_t PackMinuteDate(int year, int month, int day, int hour, int minute);
// The yyyymmdd day of a packed minute date (one year digit: the 1990s).
uint32_t MinuteDateToDay(uint32_t value);
// The date a bar of the kind gets for a time.
uint32_t BarDateFor(int64_t time, int kind, int subKind);
// The yyyymmdd day of a bar's date, never before the market date; the
// market date for a bar without date.
uint32_t BarDayDate(uint32_t barDate, int kind, int subKind, int32_t marketDate);
// The time of a bar's date (seconds-based dates in the current year); -1
// when the date does not read.
int64_t BarDateToTime(uint32_t barDate, int kind, int subKind);

// The packed minute date of trading minute n: on the market date, or with
// a quote time in the quote's year and month (the quote's day for night
// sessions); 0 without a kind.
uint32_t SessionBarDate(int32_t marketDate, int n, MarketType type, int64_t quoteTime);
