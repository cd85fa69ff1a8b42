// The stock data record that formulas read: the stock's entry, its latest
// snapshot quote (with cache 3's newer prices) and two finance figures.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "data/StockInfo.h"

#pragma pack(push, 1)
struct StockDataRecord {
    StockInfo stock;          // 0
    uint8_t common[24];       // 52
    uint8_t body[112];        // 76
    double financeRatio;      // 188: tradable share count, 0 when missing
    double earningsPerShare;  // 196: finance field 11195, 0 when missing
    int32_t minuteSlots;      // 204
};
#pragma pack(pop)

// The calling thread's record, filled; null when the stock's snapshot
// cannot be read. Valid until the thread's next call.
const StockDataRecord* GetStockDataRecord(const StockCode* code);
