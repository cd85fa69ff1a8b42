// Price units, decimals and lot sizes by market kind, with fixed rules by
// class, kind and code prefix where the kind leaves a field unset. Every
// answer is neutral when nothing is known: unit 1, decimals 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/BarRecord.h"

#include "data/MarketInfo.h"

int GetPriceUnit(MarketType type);
int GetPriceUnitOfCode(const StockCode* code);
int GetPriceDecimals(const StockCode* code);
int GetStockDecimals(const StockInfo* stock);
// The frame's price decimals: 0 for the silver codes ("AGT+D" prefix,
// "XAGUSD", "AG1", "AG15"); 2 for foreign-exchange codes "USD" and any
// holding "JPY"; else GetPriceDecimals.
int GetPriceDecimalsEx(const StockCode* code);
int GetDefaultDecimals(MarketType type);
// 3 for stocks-class codes beginning "13", "20", "18", "500", "58" or "03";
// else -1.
int DecimalsByCodePrefix(const StockCode* code);

int GetLotSizeOfCode(const StockCode* code, int16_t lot);
// body is the market body of the stock's real-time record (after its
// 32-byte head); its lot field is read when it lies within bodyLength.
int GetStockLotSize(const StockCode* code, const void* body, size_t bodyLength);
int NormalizeLotSize(MarketType type, int16_t lot);

// The widest step between a price and its reference that no damage check
// may refuse: neither above reference x 100 nor below reference / 100.
inline constexpr int64_t kMaxPriceStepFactor = 100;
// True when the price is positive and, for a positive reference, within
// kMaxPriceStepFactor of it either way.
bool IsPlausiblePrice(int64_t price, int64_t reference);

// A day's trades stay inside the market's daily limit around the previous
// close: 10 % for shares and funds, 5 % for a name marked "ST", 20 % for the
// growth boards (创业板 kind, codes 300/301 and 688/689). The result is 0
// for markets without a daily limit and for a new listing's first days
// (a name beginning with N or C).
int DailyLimitPercent(const StockCode& code, const char* name, size_t nameSize);
// A day's limit prices in price units: the previous close x (100 +- percent)
// / 100, taken exactly (integer arithmetic, no binary fraction) and rounded
// half up to the tick, the rule of the exchanges (23.48 at 10 %: 25.83 and
// 21.13; 23.45 at 5 %: 24.6225 gives 24.62, 22.2775 gives 22.28). Both 0
// without a previous close, a percent or a tick.
struct DailyLimitPrices {
    int64_t up = 0;
    int64_t down = 0;
};
DailyLimitPrices LimitPricesOf(int64_t prevClose, int percent, int64_t tick);
// A stock's: its DailyLimitPercent on its PriceTick (the cent of a share,
// 0.001 of a fund); both 0 for a stock without a daily limit.
DailyLimitPrices StockLimitPrices(const StockInfo& stock, int64_t prevClose);
// Indexes (block indexes too) and futures: no daily limit, but a bounded day.
bool MovesLikeAnIndex(MarketType type);
// The smallest price step of the code, in price units (at least 1).
int64_t PriceTick(const StockCode& code);
// Markets without a limit: indexes and futures move far less than this in a
// day; Hong Kong, foreign markets, bonds and the rest are held only to a
// factor around the previous close (a crash of -80 % is a real day there).
inline constexpr int kUnlimitedDayMovePercent = 40;
inline constexpr int64_t kUnlimitedDayStepFactor = 10;
// True when a trade of the stock's day can have been at the price: within
// its daily band around the previous close, widened by half a percent and
// one price tick for the rounding of a limit price. Without a previous
// close only a positive price is asked for; a null stock gets the wide
// factor.
bool IsPlausibleDayPrice(int64_t price, int64_t prevClose, const StockInfo* stock);
// True when a past day's previous close, daysBack trading days before the
// day of prevClose (1 to 30), can have been: within the daily band
// compounded over those days (the wide factor for markets without a limit).
bool IsPlausiblePastClose(int64_t close, int64_t prevClose, const StockInfo* stock, int daysBack);
// The price of a minute or tick answer as a chart takes it: 0 (no price, the
// minute before is carried) for one IsPlausibleDayPrice refuses, counted in
// dropped; a 0 price stays 0 uncounted.
int32_t PlausibleAnswerPrice(int32_t price, int64_t prevClose, const StockInfo* stock, int& dropped);
// One run-log line for the prices an answer lost, when it lost any.
void ReportDroppedAnswerPrices(int dropped);

// Bars move more than a day's limit: ex-rights days of unadjusted history
// halve a price or more (ten for one even divides it by ten), weeks and
// months add days up. What no bar does: close beyond kMaxBarStepFactor of
// the bar after it, span a range beyond kMaxBarRangeFactor of its close, or
// stand alone beyond kMaxBarSpikeFactor of both its neighbours while they
// agree (a price shifted by a digit, a bar at 30 times its neighbours).
inline constexpr int64_t kMaxBarStepFactor = 20;
inline constexpr int64_t kMaxBarRangeFactor = 5;
inline constexpr int64_t kMaxBarSpikeFactor = 5;
// Keeps, in place and in order, the bars the rules above accept and returns
// their count. Walking from the newest bar back, each bar's reference is the
// close of the newer bar kept; the newest bar's is reference, or without
// one (0) the median close of the newest five bars.
int KeepPlausibleBars(BarRecord* bars, int count, int64_t reference);
