/*
 * Holds the steps that intraday figures share when they draw: clear and begin, place a value,
 * describe a line. The scale is passed in as top and bottom on each call, so a figure must give
 * the same pair to all of them for grid and lines to agree.
 */
#include "chart/figures/TrendFigureDrawing.h"

#include <cmath>

#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/TrendPage.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"

bool TrendSlotTime(ITrendPage* page, int bar, CString& out) {
    if (!page) return false;
    out = page->TrendSlotText(bar, 2);
    return true;
}

// The limits are tested before the cast, because casting a double outside the int range is
// undefined. Infinities give 0, like NaN.
int SaturatedTrunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

int TrendValueToY(CChartPainterEx* painter, int top, int bottom, int32_t value) {
    if (!painter || top <= bottom || painter->GetHeight() <= 0) return -1;
    // With height 200, bottom 1000 and top 1200, the value 1050 gives 200 * 50 / 200 = 50, which
    // DataToPixel turns into a y.
    const int64_t h = static_cast<int64_t>(painter->GetHeight()) * (static_cast<int64_t>(value) - bottom) /
                      (static_cast<int64_t>(top) - bottom);
    return painter->DataToPixel(0, static_cast<double>(h)).y;
}

void BeginTrendDrawing(CDrawTechKLine& figure, CChartPainterEx& painter, CDC* dc, int top, int bottom, double step,
                       int base) {
    if (CVqView* host = figure.GetHost()) {
        CRect area = figure.GetBoundsRect();
        area.bottom += kAxisLabelOverhang;
        host->DrawBackground(dc, area);
    }
    painter.BeginDraw(dc);
    painter.SetValueRange(bottom, top, step, base, figure.m_nPriceDivisor, figure.m_nDecimals, -1);
    painter.DrawGrid();
    painter.DrawAxes();
}

ValueLineBlock TrendLineBlock(const std::vector<BarPosition>& positions, int count, int top, int bottom,
                              const CLineAttr* pen) {
    ValueLineBlock block;
    block.positions = positions.data();
    block.count = count;
    block.maximum = top;
    block.minimum = bottom;
    block.pen = pen;
    return block;
}
