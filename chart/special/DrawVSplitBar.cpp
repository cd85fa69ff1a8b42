/*
 * Builds the shared splitter bar with the column kind fixed.
 */
#include "chart/special/DrawVSplitBar.h"

CDrawVSplitBar::CDrawVSplitBar(const CRect& rect, CVqView* host, CVqBase* owner)
    : CDrawSplitBar(rect, host, owner, kColumnDivider) {}
