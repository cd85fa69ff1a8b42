// CDefBuySellOrder: the host of the 盘 panel (40031): a CGridBuySellOrder (id
// 1001, six columns, no fixed rows or columns). The right-hand view collects
// its request through "NUV_PARENT_MSG" with wParam 40031.
#pragma once

#include "chart/panels/DefRightBase.h"

class CGridBuySellOrder;

class CDefBuySellOrder : public CDefRightBase {
public:
    static constexpr UINT kGridId = 1001;
    static constexpr int kPanelId = 40031;

    CWnd* CreateGrid() override;
    LRESULT OnParentMessage(WPARAM wParam, LPARAM lParam) override;
    CGridBuySellOrder* GetOrderGrid() const;

protected:
    BOOL StepGridRow(UINT key) override;
};
