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
// Whether the stock may have an ex-rights event after the day `after` and
// on or before `through` (yyyymmdd), where its prices may fall below the
// band: one the ex-rights table holds, or any while the table holds none at
// all (a folder being made or imported before its ex-rights file).
bool ExRightsMayFallBetween(const StockCode& code, uint32_t after, uint32_t through);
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
// days sums them in 32 bits, which may wrap: not asked of it), and its
// extra field plausible.
bool IsPlausibleBar(const BarRecord& bar, const BarFileRules& rules);
// The bar's extra field as the stock's market fills it (any bar of an
// unknown stock): 0 or no value, else a share's or fund's value per share
// within IsPlausiblePrice of the close, a futures contract's open interest
// above 0; an index and the other markets keep their own.
bool IsPlausibleBarExtra(const BarRecord& bar, const StockInfo* stock);
// The bar after `before` in one file: each price within the market's day
// band of before's close (an intraday bar: within the day's range, from one
// limit to the other); below the band is allowed only when an ex-rights
// event may lie between the two (the map holds one, or holds none at
// all), and no band holds across a long gap or for bars of several days. Its amount per volume and price within
// kMaxAmountRatioFactor of before's (one-day and intraday bars).
bool IsPlausibleBarAfter(const BarRecord& before, const BarRecord& bar, const BarFileRules& rules);
// The given bars (any order; a date given twice keeps its last, date 0 is
// skipped) that the rules accept as merged into stored, which rises by
// date: each on its own; a bar of a stored date after the stored bar
// before it and before the stored bar after it, a new one after the bar
// before it and before the stored bar after it. Bars of stored dates that
// move a stretch of history to one other level (every close at the same
// ratio to the stored one) are refused with every other bar of the answer.
// Those refused are counted in dropped.
std::vector<BarRecord> PlausibleBarsFor(const std::vector<BarRecord>& stored, const BarRecord* bars, int count,
                                        const BarFileRules& rules, int& dropped);

// Keeps, in place and in order, the bars of one answer that the rules
// accept, each on its own and after the bar kept before it; the count kept.
int KeepPlausibleAnswerBars(BarRecord* bars, int count, const BarFileRules& rules);

// A tick record (24 bytes: minute i16, kind and second, price, cumulative
// volume ...) of the stock's day: a price within the day's band around
// prevClose (0 carries none) and a volume not negative.
bool IsPlausibleTick(const uint8_t* tick, int64_t prevClose, const StockInfo* stock);

// The 39 values of a finance record by what they count: share counts
// (values 2 to 10, in ten thousands) and holdings (assets and liabilities,
// 11 to 17, in thousands of yuan) that are never negative beyond rounding, totals of
// either sign (reserves, equity, income and profits: 18, 20 to 32),
// per-share figures in yuan (19, 33 to 36) and percentages (37, 38).
enum class FinanceValueKind { kShares, kHoldings, kTotal, kPerShare, kPercent, kOther };
inline constexpr int kFinanceValueCount = 39;
FinanceValueKind FinanceValueKindOf(int index);
// The widest each kind reaches, well past the largest listed company (some
// 3.6 x 10^11 shares, assets of some 5 x 10^13 yuan, whether a file counts
// them one by one or in thousands): 10^12 shares, 10^15 yuan, a hundred
// thousand yuan a share, ten thousand percent.
inline constexpr double kMostFinanceShares = 1e12;
inline constexpr double kMostFinanceTotal = 1e15;
inline constexpr double kMostFinancePerShare = 1e5;
inline constexpr double kMostFinancePercent = 1e4;
// Value `index` finite and within its kind's range and sign.
bool IsPlausibleFinanceValue(int index, float value);
// All 39 values so.
bool IsPlausibleFinanceValues(const float* values);

// A finance history record (160 bytes: the report date yyyymmdd, then 39
// floats): a calendar day and plausible values.
inline constexpr int kFinanceHistoryRecordSize = 160;
bool IsPlausibleFinanceRecord(const uint8_t* record);
// The stored records (whole records only) with the answer's plausible ones
// merged in by report date: a record of a stored date replaces it, a new
// date is added in date order; the stored records the answer leaves out
// stay. The answer's refused records are counted in dropped.
std::vector<uint8_t> MergeFinanceRecords(const std::vector<uint8_t>& stored, const uint8_t* records, int count,
                                         int& dropped);
