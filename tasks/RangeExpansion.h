// Expanding a chosen stock range (market kinds, blocks and single stocks)
// into the process-wide range stock list that the batch tasks read.
#pragma once

#include <cstdint>
#include <vector>

#include "app/RangeEntry.h"
#include "app/StockParam.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"

// Refills RangeStockList from the entries, in code-text order, each code
// once (the first stock found with it wins, whatever its market). Kinds and
// blocks are listed by the active frame's data sink (nothing without one);
// a single stock is looked up by its name, an unknown one gives the code
// tables' placeholder. Null entries leave the list as it is.
void ExpandRangeToStockList(const std::vector<RangeEntry>* entries, const CStockParam* stockTemplate);

// A copy of the codes in RangeStockList (the code tables' placeholder left
// out), for a job that runs after the list may have been refilled.
std::vector<StockCode> RangeStockCodes();

// The code-table lookup of a text: flags choose what the text is compared
// with (1 code, 2 name, 4 short code); market type 0 searches every market.
StockInfo* LookupStock(const char* text, MarketType type, uint32_t flags, bool placeholder);
