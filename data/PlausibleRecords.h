// The rule every bar, tick, finance and statistics record passes before an
// answer or an import stores it. A server is a peer the terminal does not
// control, and a stored file is kept for years: a record that fails is left
// out (its writer counts it in a run-log line), a stored record is replaced
// only by one that passes, and an empty or shorter answer never shortens a
// stored file. The price bands are the ones of data/PriceRules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/BarRecord.h"
#include "data/MarketInfo.h"

// A calendar day yyyymmdd (1990 to 2200) from Monday to Friday: the
// exchanges trade on no other.
bool IsTradingDay(uint32_t date);
// A calendar day yyyymmdd (1900 to 2200) at all.
bool IsCalendarDay(uint32_t date);
// The trading day of a minute bar's date (years since 1990, then mmddHHMM)
// as yyyymmdd; 0 when it names no trading day or no time of a day.
uint32_t MinuteBarDay(uint32_t date);
// A market type the folder's market tables know: its market is registered
// (directly or by its class) and holds the kind it names.
bool IsKnownMarketType(MarketType type);

// What the bar rule knows of the file bars go to.
struct BarFileRules {
    uint16_t kind = 0;     // kDataDayBars, kDataFiveMinuteBars, kDataMinuteBars or another
    int16_t period = 1;    // units per bar
    const StockInfo* stock = nullptr;  // null when the tables do not know it
};

// Amounts per volume and price of two bars of one stock stay within this
// factor of each other (the units of a file never change).
inline constexpr int64_t kMaxAmountRatioFactor = 3;
// A stock back after this many days without a bar may trade without its
// daily limit: the band against the bar before is left out.
inline constexpr int kLongestBandedGapDays = 31;

// A bar on its own: dated on a trading day (day and minute files), prices
// positive with low <= open, close <= high, the high within the day's
// range of the low (a limited stock's one-day or intraday bar: from one
// limit to the other), volume and amount not negative (a bar of several
// days sums them in 32 bits, which may wrap: not asked of it).
bool IsPlausibleBar(const BarRecord& bar, const BarFileRules& rules);
// The bar after `before` in one file: each price within the market's day
// band of before's close (an intraday bar: within the day's range, from one
// limit to the other); below the band is allowed for a bar that fell
// whole, or when an ex-rights event may lie between the two (the map holds
// one, or holds none at all), and no band holds across a long gap or for bars of
// several days. Its amount per volume and price within
// kMaxAmountRatioFactor of before's (one-day and intraday bars).
bool IsPlausibleBarAfter(const BarRecord& before, const BarRecord& bar, const BarFileRules& rules);
// The given bars (any order; a date given twice keeps its last, date 0 is
// skipped) that the rules accept as merged into stored, which rises by
// date: each on its own, after the bar before it and before the stored bar
// after it. Those refused are counted in dropped.
std::vector<BarRecord> PlausibleBarsFor(const std::vector<BarRecord>& stored, const BarRecord* bars, int count,
                                        const BarFileRules& rules, int& dropped);

// Keeps, in place and in order, the bars of one answer that the rules
// accept, each on its own and after the bar kept before it; the count kept.
int KeepPlausibleAnswerBars(BarRecord* bars, int count, const BarFileRules& rules);

// A tick record (24 bytes: minute i16, kind and second, price, cumulative
// volume ...) of the stock's day: a price within the day's band around
// prevClose (0 carries none) and a volume not negative.
bool IsPlausibleTick(const uint8_t* tick, int64_t prevClose, const StockInfo* stock);

// A finance history record (160 bytes: the report date yyyymmdd, then 39
// floats): a calendar day and finite values.
inline constexpr int kFinanceHistoryRecordSize = 160;
bool IsPlausibleFinanceRecord(const uint8_t* record);
// The stored records (whole records only) with the answer's plausible ones
// merged in by report date: a record of a stored date replaces it, a new
// date is added in date order; the stored records the answer leaves out
// stay. The answer's refused records are counted in dropped.
std::vector<uint8_t> MergeFinanceRecords(const std::vector<uint8_t>& stored, const uint8_t* records, int count,
                                         int& dropped);
