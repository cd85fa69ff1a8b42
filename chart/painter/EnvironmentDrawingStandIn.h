// Stand-ins for the environment's two shaded drawings that the grid control
// brings (a gradient over a rectangle and a shaded bar); the painter calls
// them by these names until the environment offers its own.
#pragma once

#include "platform/WinTypes.h"

class CDC;

namespace standin {

// Lines across rect, coloured from `from` to `to` along the direction (0 top
// to bottom, 1 left to right); with a band, only the lines whose position
// lies inside the band are drawn, each across the whole rectangle.
void DrawGradient(CDC* dc, const RECT& rect, int direction, COLORREF from, COLORREF to, const RECT* band);

// A bar filled with the colour, its left edge lightened and its right edge
// darkened (style 1), or the other way round (style 2).
void DrawShadedRect(CDC* dc, const RECT& rect, COLORREF color, int style);

}  // namespace standin
