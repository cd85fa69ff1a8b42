// One star of the star field: a stock placed by two values, with its price
// trend and the selected mark. Kept in memory only; the painter's marker
// item is derived from it when the field is drawn.
#pragma once

#include "chart/painter/StarFieldItem.h"
#include "platform/WinTypes.h"

struct StockInfo;

inline constexpr WORD kStarSelected = 0x100;

struct StarRecord {
    double x = 0.0;
    double y = 0.0;
    BYTE trend = 0;  // 0 above the previous close (or no quote), 1 below, 2 equal
    WORD flags = 0;  // kStarSelected
    StockInfo* stock = nullptr;

    StarFieldItem ToItem() const {
        StarFieldItem item;
        item.m_dX = x;
        item.m_dY = y;
        item.m_byKind = trend;
        item.m_wFlags = flags;
        return item;
    }
};
