// The grey scroll-bar look shared by the painted scroll bar and the overlay
// laid over a window's own bar: 32 greys (10 + 4i), a part shaded one line
// at a time across its thickness and framed twice (0x828282 outside,
// 0x1E1E1E inside).
#pragma once

#include <array>

#include "platform/GdiObjects.h"
#include "platform/Geometry.h"

class CDC;

using ScrollGreys = std::array<CBrush, 32>;
void MakeScrollGreys(ScrollGreys& greys);
constexpr COLORREF kScrollOuterFrame = RGB(130, 130, 130);
constexpr COLORREF kScrollInnerFrame = RGB(30, 30, 30);

// Shades rect: across its width for a vertical bar (lines are columns),
// across its height for a horizontal one; line i of n uses grey 32i/n, or
// 32 - 32i/n when reversed (dark to light becomes light to dark).
void PaintScrollShade(CDC* dc, const CRect& rect, bool vertical, bool reversed, const ScrollGreys& greys);
