// Category ids: command ids given to the kind slots of the markets of a
// class, and the derived "all" categories of the Shanghai market.
#pragma once

#include "data/MarketInfo.h"

int CategoryIdBase(MarketType type);
// Renumbers the slots of every market of the type's class, in registry
// order; returns 1.
int AssignKindCategoryIds(MarketType type);
// Fills slots 30-35 of the Shanghai market with the "all" categories
// (0x1140-0x114A, ids 26707-26712); 0 without the market or its table.
int BuildDerivedCategories(MarketType type = 0x1140);
int FindCategoryId(int16_t groupType, int16_t kind);
int FindCategoryIdInMarket(const MarketInfo* market, MarketType kindType);
int KindTypeOfCategoryId(int id);
int KindTypeOfCategoryIdInMarket(int id, const MarketInfo* market);
