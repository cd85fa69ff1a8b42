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

// The widest step between a traded price and its reference (the previous
// close) that a market's day can make. Daily limits are at most 20 %, and
// the unlimited first days of a new listing stay far inside a factor of
// 100, so a price beyond it is damage, never a trade.
inline constexpr int64_t kMaxPriceStepFactor = 100;
// True when the price can have been traded: positive and, for a positive
// reference, neither above reference x 100 nor below reference / 100.
bool IsPlausiblePrice(int64_t price, int64_t reference);
// The price of a minute or tick answer as a chart takes it: 0 (no price, the
// minute before is carried) for one IsPlausiblePrice refuses, counted in
// dropped; a 0 price stays 0 uncounted.
int32_t PlausibleAnswerPrice(int32_t price, int64_t reference, int& dropped);
// One run-log line for the prices an answer lost, when it lost any.
void ReportDroppedAnswerPrices(int dropped);
// Keeps, in place and in order, the bars whose open, high, low and close are
// plausible and returns their count. Walking from the newest bar back, each
// bar's reference is the close of the newer bar kept, and the newest bar's
// is reference (0: none).
int KeepPlausibleBars(BarRecord* bars, int count, int64_t reference);
