// MarketKindInfo (80 bytes) describes one kind of a market: its stocks'
// range in the table, price unit and decimals, trading sessions. MarketHead
// (6272 bytes stored) is a market's head as kept in memory and in the
// code-table cache: name, type, check value, date, 60 kind slots, category
// names and category ids.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ByteReader.h"

struct MarketKindInfo {
    static constexpr int kSessionCount = 11;

    char m_szName[20];
    uint16_t m_wKindType;      // full market type of the kind
    int16_t m_nStockCount;
    int16_t m_nFirstIndex;     // index of the kind's first stock in the table
    int16_t m_nPriceUnit;      // 0 means 1
    int16_t m_nCloseIndex;     // minute index of the day's close
    int16_t m_nTradingMinutes;
    int16_t m_sessions[kSessionCount][2];  // open, close as minutes of the day; -1 ends
    int16_t m_nPriceExponent;  // -1 unset
    int16_t m_nDecimals;       // -1 unset
};
static_assert(sizeof(MarketKindInfo) == 80);
static_assert(offsetof(MarketKindInfo, m_wKindType) == 20);
static_assert(offsetof(MarketKindInfo, m_sessions) == 32);
static_assert(offsetof(MarketKindInfo, m_nPriceExponent) == 76);
static_assert(offsetof(MarketKindInfo, m_nDecimals) == 78);

struct MarketHead {
    static constexpr int kMaxKinds = 60;
    static constexpr size_t kStoredSize = 6272;

    char m_szName[20];
    uint16_t m_wMarketType;
    uint32_t m_dwCrc;
    int32_t m_lDate;  // yyyymmdd
    int16_t m_nKindCount;
    MarketKindInfo m_kinds[kMaxKinds];
    char m_szCategoryNames[kMaxKinds][20];
    int32_t m_categoryIds[kMaxKinds];

    void Encode(ByteWriter& out) const;
    // Reads 6272 bytes; false (head unchanged) when they are not all there.
    bool Decode(ByteReader& in);
};
