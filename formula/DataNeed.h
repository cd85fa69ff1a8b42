// A formula's need for extra bars: a quoted reference to another stock or
// another period adds one; chart pages read them to request the bars.
#pragma once

#include <cstdint>

#include "app/StockCode.h"

#pragma pack(push, 1)
struct DataNeed {
    enum : int32_t { kOtherStock = 1, kOtherPeriod = 2 };
    int32_t m_nKind;      // 1: a function on another stock; 2: a formula on another period
    StockCode m_code;     // kind 1: the stock named; kind 2: cleared
    int16_t m_nMultiple;  // bar units per bar of the requested period
    int16_t m_nBarUnit;   // 192 one-minute, 48 five-minute, 16 day bars, 224 seconds
};
#pragma pack(pop)
static_assert(sizeof(DataNeed) == 16);
