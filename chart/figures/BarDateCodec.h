// Bar date keys of the replay and the small bar helpers around them.
//
// Keys by period code:
//   1-5 and 10 (minute periods): the packed minute time of app/BarTime.h,
//     (year - 1990) * 10^8 + month * 10^6 + day * 10^4 + hhmm; unsigned,
//     so keys from 2012 on lie above 2^31 - 1; years after 2032 cannot be
//     packed and give 0;
//   6-9 (day, week, month, multi-day): yyyymmdd;
//   anything else: 0, and decoding leaves the date cleared.
#pragma once

#include <cstdint>

#include "platform/Time.h"

struct BarRecord;
struct MarketKindInfo;

uint32_t EncodeBarDate(int period, const SYSTEMTIME& date);
void DecodeBarDate(int period, uint32_t value, SYSTEMTIME& date);

// The minute of the day of minute index `index` over the kind's sessions
// (up to 11 open/close pairs, -1 ends them): the open of the session that
// holds it plus the offset, each session covering close - open + 1 indexes
// but handing its last index to the close. Past every session: the last
// close. 0 without a kind or for count <= 0.
int MinuteIndexToTime(int count, int index, const MarketKindInfo* kind);

// No date, or a price that is not positive.
bool IsInvalidBar(const BarRecord& bar);
