/*
 * Builds a market of two kinds and five stocks as bytes, installs it through the code-table
 * reader, and runs snapshot reads and stock lookups over it. InstallMarket passes MarketSection's
 * bytes to ApplyMarketCodeTable and opens the snapshot file of the market it gets back.
 * ReadEverySlot rebuilds the codes with the same arithmetic as MarketSection, so the two loops
 * must change together, while WalkStocks takes its stocks from the registry.
 */
#include "fuzz/FuzzMarket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/DirectoryTable.h"
#include "data/CVqDisk.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ByteReader.h"

namespace fuzz {

namespace {

template <size_t N>
void SetField(char (&field)[N], const char* text) {
    // Clearing first zero-pads a shorter text; one of N or more characters fills the field and
    // leaves no terminator.
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

}  // namespace

std::string MarketSection() {
    ByteWriter w;
    MarketSectionHead head{};
    SetField(head.m_szName, "FuzzMarket");
    head.m_wMarketType = 0x1100;
    head.m_nKindCount = 2;
    head.m_lDate = 20240105;
    w.Write(head);
    for (int k = 0; k < 2; ++k) {
        MarketKindInfo kind{};
        SetField(kind.m_szName, k ? "B" : "A");
        kind.m_wKindType = static_cast<uint16_t>(0x1101 + k);
        // The kinds take consecutive ranges: k = 0 starts at 0 with 3 stocks, k = 1 at 3 with 2,
        // matching the i < 3 split below.
        kind.m_nFirstIndex = static_cast<int16_t>(k * 3);
        kind.m_nStockCount = static_cast<int16_t>(k ? 2 : 3);
        for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
        kind.m_nPriceExponent = -1;
        kind.m_nDecimals = -1;
        w.Write(kind);
    }
    // Equals both the kinds' stock counts added up (3 + 2) and the number of records written
    // below.
    w.Write(static_cast<int16_t>(5));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < 5; ++i) {
        MarketCodeRecord r{};
        char code[8], name[16];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        std::snprintf(name, sizeof name, "N%d", i);
        SetField(r.m_szName, name);
        r.m_code.m_wMarket = static_cast<uint16_t>(i < 3 ? 0x1101 : 0x1102);
        r.m_code.SetCodeText(code);
        w.Write(r);
    }
    return w.bytes();
}

bool InstallMarket() {
    // The first call's result is kept for the process, so a failed installation is not tried
    // again.
    static const bool installed = [] {
        SetProgramFolder(ScratchFolder().c_str());
        for (const char* folder : {"InitDat", "FenshiDat", "Setting", "data"})
            std::filesystem::create_directories(ScratchFolder() + folder);
        const std::string section = MarketSection();
        MarketInfo* market = nullptr;
        if (ApplyMarketCodeTable(section.data(), section.size(), 5, &market, nullptr, true) != 1 || !market)
            return false;
        return MarketInfo::OpenFenFile(market, true) == 1;
    }();
    return installed;
}

void ReadEverySlot() {
    for (int i = 0; i < 5; ++i) {
        StockCode code{};
        code.m_wMarket = static_cast<uint16_t>(i < 3 ? 0x1101 : 0x1102);
        char text[8];
        std::snprintf(text, sizeof text, "%06d", 600000 + i);
        code.SetCodeText(text);
        uint8_t slot[kFenSlotSize];
        const int read = CVqDisk::ReadFenRecord(&code, slot);
        FUZZ_CHECK(read == 0 || read == 1);
    }
}

void WalkStocks(MarketType type) {
    // Held until the function returns, so the market and stock pointers are used only under the
    // lock.
    MarketReadLock lock;
    MarketInfo* market = GetMarketInfo(type);
    if (!market) return;
    const int count = market->GetStockCount();
    FUZZ_CHECK(count >= 0);
    for (int i = 0; i < count; ++i) {
        const StockInfo* stock = market->GetStock(i);
        FUZZ_CHECK(stock != nullptr);
        StockCode code = stock->m_code;
        (void)FindStock(&code, false);
    }
}

}  // namespace fuzz
