/*
 * Passes its arguments to CDrawSplitBar with kRowDivider as the kind.
 */
#include "chart/special/DrawHSplitBar.h"

CDrawHSplitBar::CDrawHSplitBar(const CRect& rect, CVqView* host, CVqBase* owner)
    : CDrawSplitBar(rect, host, owner, kRowDivider) {}
