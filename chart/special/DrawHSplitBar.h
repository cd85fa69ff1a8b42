// CDrawHSplitBar: the row divider between stacked figures of a chart page.
// An object above it ends at the bar's top; one below starts a pixel under
// the bar's top (the lower figures start where the upper ones end). It is
// found by its style test: whatever bits are asked, whether it has
// neighbours.
#pragma once

#include "chart/special/DrawSplitBar.h"

class CDrawHSplitBar : public CDrawSplitBar {
public:
    CDrawHSplitBar(const CRect& rect, CVqView* host, CVqBase* owner);

    int TestStyle(WORD) const override { return HasNeighbours(); }
    void AddAbove(DWORD id) { AddFirst(id); }
    void AddBelow(DWORD id) { AddSecond(id); }
    const std::vector<DWORD>& Above() const { return First(); }
    const std::vector<DWORD>& Below() const { return Second(); }
};
