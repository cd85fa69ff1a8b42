// Code tables: a market section of the initialisation package applies or
// leaves the market as it was, and a cache file loads or is refused; what
// loads survives a walk of every stock and a search.
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "data/CodeTableCache.h"
#include "data/CodeTableUpdate.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Walk(MarketType type) {
    MarketInfo* market = GetMarketInfo(type);
    if (!market) return;
    for (int k = 0; k < 16; ++k) {
        const auto kind = static_cast<MarketType>((type & 0xFFF0) | k);
        (void)GetKindStartIndex(kind);
        (void)GetKindStockCount(kind);
        (void)GetNextStockInKind("600001", kind, SEARCH_CODE);
        (void)GetPrevStockInKind("600000", kind, SEARCH_CODE);
    }
    (void)FindStockEx("N1", type, SEARCH_NAME, false);
    fuzz::WalkStocks(type);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return std::filesystem::create_directories(fuzz::ScratchFolder() + "InitDat");
    }();
    (void)ready;
    // The first byte picks the reader and the count the section announces.
    if (size == 0) return 0;
    const int mode = data[0] & 1;
    ClearMarkets();
    if (mode == 0) {
        MarketInfo* market = nullptr;
        const int codes = data[0] >> 1;
        ApplyMarketCodeTable(data + 1, size - 1, codes, &market, nullptr, true);
        Walk(0x1100);
        Walk(0x1200);
        if (market) Walk(market->GetType());
    } else {
        const std::string path = fuzz::ScratchFolder() + "InitDat/4352.int";
        fuzz::WriteFile(path, fuzz::Text(data + 1, size - 1));
        LoadCodeTableCaches("");
        Walk(0x1100);
        if (MarketInfo* market = GetMarketInfo(0x1100))
            FUZZ_CHECK(market->GetStockCount() <= static_cast<int>(size / 52));
    }
    return 0;
}
