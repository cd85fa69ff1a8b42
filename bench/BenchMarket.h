// A small stock market for the benchmarks that need trading sessions,
// price units and stock records.
#pragma once

#include <cstdio>
#include <cstring>

#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "platform/ByteReader.h"

namespace bench {

// The code of stock i of the market below: 0x1101 "600000" + i.
inline StockCode StockCodeOf(int i) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    char text[16];
    std::snprintf(text, sizeof text, "%06d", 600000 + i);
    code.SetCodeText(text);
    return code;
}

// Shanghai (0x1100) with one kind of count stocks, code i made by
// codeOf(i), named namePrefix and i: price unit 1000, two decimals, the
// sessions 09:30-11:30 and 13:00-15:00, trading date 20240105, every
// stock's reference price prevClose.
// marketType chooses another market (its section's type).
template <typename CodeOf>
void AddMarketKind(WORD kindType, const char* kindName, const char* namePrefix, int count, int32_t prevClose,
                   CodeOf codeOf, WORD marketType = 0x1100) {
    ByteWriter w;
    MarketSectionHead head{};
    std::strcpy(head.m_szName, "SH");
    head.m_wMarketType = marketType;
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    std::strcpy(kind.m_szName, kindName);
    kind.m_wKindType = kindType;
    kind.m_nStockCount = static_cast<int16_t>(count);
    for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
    kind.m_sessions[0][0] = 570;
    kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780;
    kind.m_sessions[1][1] = 900;
    kind.m_nTradingMinutes = 240;
    kind.m_nCloseIndex = 240;
    kind.m_nPriceUnit = 1000;
    kind.m_nDecimals = 2;
    kind.m_nPriceExponent = -1;
    w.Write(kind);
    w.Write(static_cast<int16_t>(count));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < count; ++i) {
        MarketCodeRecord r{};
        std::snprintf(r.m_szName, sizeof r.m_szName, "%s%d", namePrefix, i);
        r.m_code = codeOf(i);
        r.m_lFirst = prevClose;
        w.Write(r);
    }
    ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), count, nullptr, nullptr, true);
}

// The stock kind 0x1101 "A" of count stocks "600000", "600001", ... named
// "S0", "S1", ...
inline void AddStockMarket(int count, int32_t prevClose) {
    AddMarketKind(0x1101, "A", "S", count, prevClose, StockCodeOf);
}

// An index code of Shanghai (market 0x1100).
inline StockCode IndexCode(const char* text) {
    StockCode code{};
    code.m_wMarket = 0x1100;
    code.SetCodeText(text);
    return code;
}

}  // namespace bench
