/*
 * Fills the pane with the environment's panel background colour, or with black when the
 * environment or that colour item is missing.
 */
#include "tasks/monitor/WndPieChart.h"

#include "app/Environment.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kPanelBackground = 4;  // 背景
}  // namespace

void CWndPieChart::DrawHostBackground(CDC* dc, const CRect& rect) {
    if (!dc) return;
    CEnvironment* env = GetEnvironment();
    const CLineAttr* item = env ? env->FindColorItem(kPanelBackground) : nullptr;
    dc->FillSolidRect(&rect, item ? item->color : RGB(0, 0, 0));
}
