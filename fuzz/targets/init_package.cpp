// Market initialisation packages as the package queue applies them: any
// package applies some of its blocks, never more than it announces or than
// fit in its bytes, and every market it leaves survives a walk of its
// stocks.
#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/InitPackage.h"
#include "data/MarketRegistry.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ByteReader.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        for (const char* folder : {"InitDat", "FenshiDat"})
            std::filesystem::create_directories(fuzz::ScratchFolder() + folder);
        return true;
    }();
    FUZZ_CHECK(ready);
    if (size > (1u << 20)) return 0;
    ClearMarkets();
    const int applied = ApplyInitPackage(data, static_cast<int>(size));
    FUZZ_CHECK(applied >= 0);
    if (applied > 0) {
        FUZZ_CHECK(applied <= LoadUnaligned<int16_t>(data + 16));
        // A block is at least its 36-byte head.
        FUZZ_CHECK(20 + static_cast<size_t>(applied) * 36 <= size);
    }
    std::vector<MarketType> types;
    ForEachMarket([&](MarketType type, MarketInfo&) { types.push_back(type); });
    for (MarketType type : types) fuzz::WalkStocks(type);
    return 0;
}
