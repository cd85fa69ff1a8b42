// CDrawVSplitBar: the column divider between figures side by side. An
// object on its left ends a pixel before the bar; one on its right starts a
// pixel after it.
#pragma once

#include "chart/special/DrawSplitBar.h"

class CDrawVSplitBar : public CDrawSplitBar {
public:
    CDrawVSplitBar(const CRect& rect, CVqView* host, CVqBase* owner);

    void AddLeft(DWORD id) { AddFirst(id); }
    void AddRight(DWORD id) { AddSecond(id); }
};
