/*
 * Forwards a query to one installed function pointer, clearing the caller's list first so that no
 * old entries survive a failed query.
 */
#include "app/MarketKindList.h"

namespace {
MarketKindLister g_marketKindLister = nullptr;
}  // namespace

// Handing back the previous lister lets a caller restore it later.
MarketKindLister SetMarketKindLister(MarketKindLister lister) {
    const MarketKindLister previous = g_marketKindLister;
    g_marketKindLister = lister;
    return previous;
}

bool ListMarketKinds(unsigned short marketType, std::vector<MarketKindEntry>& kinds) {
    kinds.clear();
    return g_marketKindLister && g_marketKindLister(marketType, kinds);
}
