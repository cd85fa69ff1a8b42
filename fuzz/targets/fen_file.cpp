// Snapshot files: whatever bytes lie in a market's snapshot file, opening
// it keeps or rebuilds it, and every stock's slot reads afterwards.
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    MarketInfo* market = GetMarketInfoOfType(0x1100);
    FUZZ_CHECK(market != nullptr);
    CloseAllFenFiles();
    fuzz::WriteFile(path::ToNative(market->GetFenPath("fen").view()), fuzz::Text(data, size));
    const int opened = MarketInfo::OpenFenFile(market, false);
    FUZZ_CHECK(opened == 0 || opened == 1);
    fuzz::ReadEverySlot();
    return 0;
}
