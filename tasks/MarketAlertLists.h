// The market alerts the server pushes (answer 2572), one entry per alerted
// stock, handed on to the alarm lists, which install themselves as the
// sink when they start; without a sink the entries go nowhere.
#pragma once

#include <string>

#include "data/StockInfo.h"

// One entry of the market-alert lists.
struct MarketAlertEntry {
    StockInfo stock;
    std::string text, time, price;
    bool aboveReference = false;
    unsigned short extra1 = 0xFFFF, extra2 = 0xFFFF;
};

using MarketAlertSink = void (*)(const MarketAlertEntry& entry);
// Installs the lists' sink (null: none); the sink it replaces.
MarketAlertSink SetMarketAlertSink(MarketAlertSink sink);
void AddToMarketAlertLists(const MarketAlertEntry& entry);
