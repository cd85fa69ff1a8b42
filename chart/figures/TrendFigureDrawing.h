// What the intraday trend figures (a stock's and an index's) share: the
// slot's time text, the saturating conversion of a scale value, the y of a
// value on their scale, and the start of their drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/painter/PainterBlocks.h"
#include "platform/WinTypes.h"

class CChartPainterEx;
class CDC;
class CDrawTechKLine;
class CLineAttr;
class CString;
class ITrendPage;

// The page's time text of a slot; false without a page.
bool TrendSlotTime(ITrendPage* page, int bar, CString& out);

// v truncated toward zero and saturated to the int range; 0 for NaN.
int SaturatedTrunc(double v);

// The y of value on a scale from bottom to top over the painter's height
// (64-bit against overflow); -1 without a painter, a height or a scale.
int TrendValueToY(CChartPainterEx* painter, int top, int bottom, int32_t value);

// Clears the figure's rectangle with its host's background (the host's paint
// keeps what was drawn before), with the band below it where its lowest axis
// label reaches into the figure under it; then begins drawing with the value
// range, the grid and the axes.
void BeginTrendDrawing(CDrawTechKLine& figure, CChartPainterEx& painter, CDC* dc, int top, int bottom, double step,
                       int base);

// A line over count points of positions, on the scale from bottom to top.
ValueLineBlock TrendLineBlock(const std::vector<BarPosition>& positions, int count, int top, int bottom,
                              const CLineAttr* pen);
