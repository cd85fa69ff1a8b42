/*
 * Builds a 32-step ramp of grey brushes, then paints a scroll-bar part with it by one FillRect per
 * pixel line and draws two nested frames on top.
 */
#include "controls/ScrollShade.h"

#include <algorithm>

#include "platform/ui/Dc.h"

void MakeScrollGreys(ScrollGreys& greys) {
    for (size_t i = 0; i < greys.size(); ++i) {
        const int g = 10 + 4 * static_cast<int>(i);
        // Releasing the old brush first lets the same array be filled again.
        greys[i].DeleteObject();
        greys[i].CreateSolidBrush(RGB(g, g, g));
    }
}

void PaintScrollShade(CDC* dc, const CRect& rect, bool vertical, bool reversed, const ScrollGreys& greys) {
    const int extent = vertical ? rect.Width() : rect.Height();
    if (!dc || extent <= 0 || rect.IsRectEmpty()) return;
    for (int i = 0; i < extent; ++i) {
        int n = i * 32 / extent;
        if (reversed) n = 32 - n;
        n = std::clamp(n, 0, 31);
        const CRect line = vertical ? CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom)
                                    : CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1);
        dc->FillRect(&line, const_cast<CBrush*>(&greys[static_cast<size_t>(n)]));
    }
    CBrush outer(kScrollOuterFrame), inner(kScrollInnerFrame);
    dc->FrameRect(&rect, &outer);
    CRect in = rect;
    in.DeflateRect(1, 1);
    if (!in.IsRectEmpty()) dc->FrameRect(&in, &inner);
}
