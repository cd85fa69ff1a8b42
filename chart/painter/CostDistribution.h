// The cost distribution of one day bar: how the volume of the bars before
// it spreads over the price rows of the plot, split into age layers.
// CChartPainter::CalcCostDistribution fills the process-wide layer table
// and this result; CChartPainter::DrawCostDistribution paints them.
#pragma once

#include <climits>
#include <cstdint>

#include "chart/painter/MoveCostData.h"

struct CostDistributionResult {
    int32_t date = 0;           // yyyymmdd of the bar computed for; 0 = none
    float profitRatio = 0;      // share of the volume at or below the close, 0 to 1 ("获利盘")
    float closeRow = 0;         // plot row of that close
    float flameRatio[kMoveCostDays] = {};     // percent of the volume at least D[h] bars old
    float activityRatio[kMoveCostDays] = {};  // percent of the volume traded within E[l] bars
    void Clear() { *this = CostDistributionResult{}; }
};
CostDistributionResult* GetCostDistributionResult();

// The finance field of the total capital, in units of 10 000 shares ("总股本(万)").
inline constexpr int kTotalSharesField = 11151;

// A finance value that is one of the engine's missing-value markers, or
// not above 0, gives no capital.
inline bool IsCapitalKnown(double value) {
    return value > 0 && value != static_cast<double>(INT_MAX) && value != static_cast<double>(INT_MIN);
}
