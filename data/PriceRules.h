// Price units, decimals and lot sizes by market kind, with fixed rules by
// class, kind and code prefix where the kind leaves a field unset. Every
// answer is neutral when nothing is known: unit 1, decimals 2.
#pragma once

#include <cstddef>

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
