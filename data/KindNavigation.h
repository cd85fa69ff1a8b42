// Where a kind's stocks lie in its market's table, stepping through a
// kind, the major indexes, and collecting stocks and markets of a class.
#pragma once

#include <vector>

#include "data/MarketInfo.h"

int GetKindStartIndex(MarketType type);
int GetKindStockCount(MarketType type);
// Whether the market of the type's group has a kind of its own in the
// type's slot (a slot within its kind count that carries a name). The
// look-ups above fall back to another slot for a kind the market lacks;
// lists that add optional kinds ask this first.
bool MarketHasKind(MarketType type);
// The next (previous) valid stock of the kind of type after the stock found
// by text, wrapping round; null when the text is not found or the kind has
// no valid stock.
StockInfo* GetNextStockInKind(const char* text, MarketType type, uint32_t flags);
StockInfo* GetPrevStockInKind(const char* text, MarketType type, uint32_t flags);
// Appends the valid stocks of the kind of type in table order; the count
// appended.
int CollectKindStocks(MarketType type, std::vector<StockInfo*>& stocks);
// A record whose first code character is neither NUL nor blank.
bool IsValidStockEntry(const StockInfo* stock);

// Major indexes 16-34 by code and market.
int GetMajorIndexNumber(const StockCode* code);
int MajorIndexNumberOfCode(const char* code);
// The code of the number; type -1 and empty for other numbers.
CString GetMajorIndexCode(int number, int16_t& type);
StockInfo* GetMajorIndexStock(int number);

// With stocks: appends every record (live and left over) of every market
// but 0xF000 and 0x1400 (of marketClass when not 0) and returns the array's
// size; without: the number of such records.
int CountOrCollectStocks(std::vector<StockInfo*>* stocks, MarketType marketClass);
// Appends the live records of the markets of the type's group (of its class
// when the type has no exchange bits); returns the array's size.
int CollectMarketStocks(MarketType type, std::vector<StockInfo*>& stocks);
// Markets (registry keys) of the class in ascending order of type.
int GetMarketsOfClass(MarketType marketClass, std::vector<MarketInfo*>& markets);
int GetMarketTypesOfClass(MarketType marketClass, std::vector<int>& types);
