// Helpers over the 16-bit market type of a StockCode: class in bits 12-15,
// exchange in bits 8-11, group in bits 4-7, kind in bits 0-3. The type is
// kept as an unsigned 16-bit value; printed it is signed (0xF000 is -4096).
#pragma once

#include <cstdint>

#include "app/StockCode.h"

using MarketType = uint16_t;

constexpr MarketType kMarketClassStocks = 0x1000;
constexpr MarketType kMarketClassHongKong = 0x2000;
constexpr MarketType kMarketClassFutures = 0x4000;
constexpr MarketType kMarketClassForeign = 0x5000;
constexpr MarketType kMarketClassForex = 0x8000;
constexpr MarketType kMarketFormerNames = 0xF000;
constexpr MarketType kMarketShanghai = 0x1100;
constexpr MarketType kMarketShenzhen = 0x1200;
constexpr MarketType kMarketBlockIndex = 0x1400;

constexpr MarketType MarketClassOf(MarketType t) { return t & 0xF000; }
constexpr MarketType MarketGroupOf(MarketType t) { return t & 0xFFF0; }
constexpr MarketType ExchangeOf(MarketType t) { return t & 0x0F00; }
constexpr MarketType KindOf(MarketType t) { return t & 0x000F; }
constexpr int KindSlotOf(MarketType t) { return t & 0x000F; }
constexpr bool IsSameMarketClass(MarketType a, MarketType b) { return MarketClassOf(a) == MarketClassOf(b); }
constexpr bool IsIndexType(MarketType t) {
    return MarketClassOf(t) == kMarketClassStocks && ExchangeOf(t) != 0 && (KindOf(t) == 0 || KindOf(t) == 14);
}
constexpr bool IsStockKind9(MarketType t) { return MarketClassOf(t) == kMarketClassStocks && KindOf(t) == 9; }
inline bool HasKind(const StockCode& code, int kind) { return KindOf(code.m_wMarket) == kind; }
// The signed decimal form used in file names and texts.
constexpr int MarketTypeAsInt(MarketType t) { return static_cast<int16_t>(t); }
