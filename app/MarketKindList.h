// The kinds of a market as a menu lists them: the market tables install the
// lister; without one no market is known.
#pragma once

#include <vector>

#include "platform/CString.h"

struct MarketKindEntry {
    int categoryId;
    CString name;
    int stockCount;
};

// Fills the kinds of the market type in file order; false when the market
// is not loaded (or no lister is installed).
using MarketKindLister = bool (*)(unsigned short marketType, std::vector<MarketKindEntry>& kinds);
MarketKindLister SetMarketKindLister(MarketKindLister lister);
bool ListMarketKinds(unsigned short marketType, std::vector<MarketKindEntry>& kinds);
