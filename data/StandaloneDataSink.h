// CStandaloneDataSink: the smallest form of the standalone data sink that
// the market search needs. It holds the current view's stock and installs
// the current-stock provider that the placeholder stock of FindStock asks
// (data/MarketRegistry.h), unless another provider is installed already.
#pragma once

#include "data/StockInfo.h"

class CStandaloneDataSink {
public:
    // Installs the provider when none is installed.
    CStandaloneDataSink();

    // The current view's stock (copied); null when there is none.
    static void SetCurrentStock(const StockInfo* stock);
    // Copies the current stock over stock when there is one; else leaves
    // stock unchanged. Safe on any thread.
    static void ProvideCurrentStock(StockInfo& stock);
};
