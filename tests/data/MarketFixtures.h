// Builders of market sections, kinds and markets for the market tests, and
// a fixture that starts every test with an empty registry and filters.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "data/CodeTableUpdate.h"
#include "data/FinanceMap.h"
#include "data/InitialsTable.h"
#include "data/MarketRegistry.h"
#include "platform/ByteReader.h"
#include "tests/support/TestSupport.h"

namespace marketfixtures {

// Copies text into a fixed field, zero-padded, cut at the field's size.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

inline MarketKindInfo MakeKind(const char* name, uint16_t kindType, int16_t first, int16_t count) {
    MarketKindInfo k{};
    SetField(k.m_szName, name);
    k.m_wKindType = kindType;
    k.m_nFirstIndex = first;
    k.m_nStockCount = count;
    for (auto& s : k.m_sessions) s[0] = s[1] = -1;
    k.m_nPriceExponent = -1;
    k.m_nDecimals = -1;
    return k;
}

inline MarketCodeRecord MakeCode(uint16_t type, const char* code, const char* name, int32_t first = 0,
                                 int32_t second = 0) {
    MarketCodeRecord r{};
    SetField(r.m_szName, name);
    r.m_code.m_wMarket = type;
    r.m_code.SetCodeText(code);
    r.m_lFirst = first;
    r.m_lSecond = second;
    return r;
}

// Codes "000000", "000001", ... of one type named "N0", "N1", ...
inline std::vector<MarketCodeRecord> NumberedCodes(uint16_t type, int count, int firstNumber = 0) {
    std::vector<MarketCodeRecord> codes;
    for (int i = 0; i < count; ++i) {
        char code[8], name[16];
        std::snprintf(code, sizeof(code), "%06d", firstNumber + i);
        std::snprintf(name, sizeof(name), "N%d", firstNumber + i);
        codes.push_back(MakeCode(type, code, name));
    }
    return codes;
}

// A section; countField < 0 writes the number of records given.
inline std::string BuildSection(uint16_t type, int32_t date, const std::vector<MarketKindInfo>& kinds,
                                const std::vector<MarketCodeRecord>& codes, int countField = -1) {
    ByteWriter w;
    MarketSectionHead head{};
    SetField(head.m_szName, "TestMarket");
    head.m_wMarketType = type;
    head.m_nKindCount = static_cast<int16_t>(kinds.size());
    head.m_lDate = date;
    head.m_dwCrc = 0x12345678;
    w.Write(head);
    for (const auto& k : kinds) w.Write(k);
    w.Write(static_cast<int16_t>(countField < 0 ? static_cast<int>(codes.size()) : countField));
    w.Write(static_cast<int16_t>(0));
    for (const auto& c : codes) w.Write(c);
    return w.bytes();
}

inline int Apply(const std::string& section, int codeCount, MarketInfo** market = nullptr) {
    return ApplyMarketCodeTable(section.data(), section.size(), codeCount, market, nullptr, true);
}

// A market of one kind holding the codes, applied through a section.
inline MarketInfo* AddMarket(uint16_t type, const std::vector<MarketCodeRecord>& codes,
                             const char* kindName = "A股") {
    std::string s = BuildSection(type, 20240105, {MakeKind(kindName, static_cast<uint16_t>(type | 1), 0,
                                                           static_cast<int16_t>(codes.size()))},
                                 codes);
    MarketInfo* market = nullptr;
    EXPECT_EQ(1, Apply(s, static_cast<int>(codes.size()), &market));
    return market;
}

inline StockCode Code(uint16_t type, const char* text) {
    StockCode c{};
    c.m_wMarket = type;
    c.SetCodeText(text);
    return c;
}

class MarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMarkets();
        // No finance records left by an earlier case (a demo folder loads some).
        ClearFinanceMap(false);
        SetErrorFilter("");
        SetRightsMarkets({});
        ClearInitialsTable();
        InstallCurrentStockProvider(nullptr);
        home = testsupport::MakeScratchDir("markets");
        SetProgramFolder(home.c_str());
    }
    // The filters and the restricted markets are process-wide: a case that
    // sets them must not hide markets from the cases after it.
    void TearDown() override {
        ClearMarkets();
        SetErrorFilter("");
        SetRightsMarkets({});
        ClearInitialsTable();
        InstallCurrentStockProvider(nullptr);
    }
    std::string home;  // native, ends with '/'
};

}  // namespace marketfixtures
