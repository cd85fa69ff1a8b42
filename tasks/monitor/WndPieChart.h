// CWndPieChart: the pane of panel 40035, a right-panel window without
// content: no grid, no context menu, nothing drawn of its own but the right
// panels' background. The page sends it its data pointer with "NUV Comm
// Data", which it ignores.
#pragma once

#include "chart/panels/DefRightBase.h"

class CWndPieChart : public CDefRightBase {
public:
    static constexpr int kPanelId = 40035;

    void DestroyGrid() override {}
    void OnHostContextMenu(CWnd*, CPoint) override {}
    void DrawHostBackground(CDC* dc, const CRect& rect) override;
};
