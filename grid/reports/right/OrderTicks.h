// The order-book records of the bid and ask level tables: the request of a
// stock's order ticks and the three answer records (stocks 0x0602, Hong Kong
// 0x0607, futures and foreign markets 0x0608). Answers carry the 20-byte
// head, an i32 day at 20, the count at 24 and the records from 28.
#pragma once

#include <cstdint>

#include "app/StockCode.h"

constexpr int kOrderAnswerHead = 28;

#pragma pack(push, 1)
struct OrderDetailRequest {
    uint16_t type;
    uint8_t serial;
    uint8_t zero;
    uint32_t key;
    StockCode code;
    int16_t two;
    int16_t option;
    StockCode code2;
    int16_t position;
    int16_t count;
    int32_t day;  // 0 today, else yyyymmdd
};
static_assert(sizeof(OrderDetailRequest) == 36);

struct PriceVolume {
    int32_t price;
    uint32_t volume;
};

struct StockOrderTick {
    int16_t minute;
    int16_t lot;
    uint32_t volume;  // cumulative
    int32_t price;
    int32_t prevClose;
    PriceVolume bid[5];
    PriceVolume ask[5];
};
static_assert(sizeof(StockOrderTick) == 96);

struct HKOrderTick {
    int16_t minute;
    int16_t lot;
    uint32_t volume;
    int32_t price;
    int32_t spare;
    int32_t bid1;
    int32_t ask1;
    uint32_t bidVolume[5];
    uint32_t askVolume[5];
    uint8_t rest[20];
};
static_assert(sizeof(HKOrderTick) == 84);

struct FuturesOrderTick {
    int16_t minute;
    uint32_t volume;
    int32_t price;
    uint8_t spare[8];
    int32_t openInterest;
    int32_t bid1;
    uint32_t bidVolume1;
    int32_t ask1;
    uint32_t askVolume1;
    int32_t dayOpenInterest;
    int32_t further[4];
};
static_assert(sizeof(FuturesOrderTick) == 58);
#pragma pack(pop)

// The answer type of a market class: 0x0602 stocks, 0x0607 Hong Kong,
// 0x0608 futures and foreign markets; 0 for any other class.
inline uint16_t OrderAnswerType(WORD market) {
    switch (market & 0xF000) {
    case 0x1000: return 0x0602;
    case 0x2000: return 0x0607;
    case 0x4000:
    case 0x5000: return 0x0608;
    default: return 0;
    }
}

// The record size of an order answer type, 0 for another type.
inline int OrderRecordSize(uint16_t type) {
    return type == 0x0602 ? 96 : type == 0x0607 ? 84 : type == 0x0608 ? 58 : 0;
}
