/*
 * Builds two shaded fills out of solid rectangle fills on the caller's device context. The
 * gradient paints lines one pixel thick along one axis, and the bar paints its body once and then
 * repaints its two edge columns over it. Both take their in-between colours from the same integer
 * blend per channel, and both return at once on a null context.
 */
#include "chart/painter/EnvironmentDrawingStandIn.h"

#include <algorithm>

#include "platform/ui/Dc.h"

namespace standin {

namespace {

// The difference is taken as a signed int, so a channel can also fall: from 200 to 100 at 1/2
// gives 150.
BYTE Mix(BYTE a, BYTE b, int num, int den) { return static_cast<BYTE>(a + (static_cast<int>(b) - a) * num / den); }

COLORREF Blend(COLORREF from, COLORREF to, int num, int den) {
    if (den <= 0) return from;
    return RGB(Mix(GetRValue(from), GetRValue(to), num, den), Mix(GetGValue(from), GetGValue(to), num, den),
               Mix(GetBValue(from), GetBValue(to), num, den));
}

}  // namespace

void DrawGradient(CDC* dc, const RECT& rect, int direction, COLORREF from, COLORREF to, const RECT* band) {
    if (!dc) return;
    const bool columns = direction == 1;
    const int start = columns ? rect.left : rect.top;
    const int end = columns ? rect.right : rect.bottom;
    const int span = end - start;
    for (int p = start; p < end; ++p) {
        if (band) {
            const int lo = columns ? band->left : band->top, hi = columns ? band->right : band->bottom;
            if (p < lo || p >= hi) continue;
        }
        // Dividing by span - 1 makes the last line exactly `to`; the max avoids a zero divisor for
        // a single line.
        const COLORREF c = Blend(from, to, p - start, std::max(1, span - 1));
        RECT line = columns ? RECT{p, rect.top, p + 1, rect.bottom} : RECT{rect.left, p, rect.right, p + 1};
        dc->FillSolidRect(&line, c);
    }
}

void DrawShadedRect(CDC* dc, const RECT& rect, COLORREF color, int style) {
    if (!dc) return;
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
           std::max(rect.top, rect.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc->FillSolidRect(&r, color);
    if (r.right - r.left < 3) return;
    const COLORREF light = Blend(color, RGB(255, 255, 255), 1, 2);
    const COLORREF dark = Blend(color, RGB(0, 0, 0), 1, 2);
    RECT leftEdge{r.left, r.top, r.left + 1, r.bottom}, rightEdge{r.right - 1, r.top, r.right, r.bottom};
    dc->FillSolidRect(&leftEdge, style == 2 ? dark : light);
    dc->FillSolidRect(&rightEdge, style == 2 ? light : dark);
}

}  // namespace standin
