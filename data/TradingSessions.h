// Trading sessions of a market kind: minute indexes counted from the day's
// open across the sessions, clock times and date-times on the market's
// trading date.
#pragma once

#include <cstdint>

#include "data/MarketInfo.h"

// The kind's 11 (open, close) pairs and their count; null without a kind.
// The pairs live in the market's head: read them under a MarketReadLock.
const int16_t (*GetSessionTable(MarketType type, int* count))[2];
int GetMinuteSlotCount(MarketType type);
int GetTradingMinutes(MarketType type);
// The minute index of a clock time hhmm; 0 outside every session.
int ClockToMinuteIndex(MarketType type, int hhmm);
// The minute of the day (0-1440) of an index, over the first two sessions;
// nextDay is set to 1 when it lies on the next calendar day.
int MinuteIndexToClock(MarketType type, int index, int* nextDay = nullptr);
// 1 with the local date-time of the index on the market's trading date; 0
// without market, kind or session for the index.
int MinuteIndexToDateTime(int64_t& out, MarketType type, int index, bool clamp, int seconds);
// A local time; day outside 1-31 and month outside 1-12 become 1, a year
// outside 1970-2038 the current year. Minutes of 1440 and more roll into the
// next day.
int64_t MakeMarketTime(int year, int month, int day, int hour, int minute, int second);
