// CDefRightChartValue: the host of the 值 panel (40034): a CGridFinance (id
// 1002, section "[个股-右小图值]", name column 10 characters wide) filled
// from the server's answers for the host's stock. The right-hand view
// collects its requests through "NUV_PARENT_MSG" with wParam 40034: the
// 0x0606 packet is the result, the 0x0207 packet joins the list.
#pragma once

#include "chart/panels/DefRightBase.h"

class CGridFinance;

class CDefRightChartValue : public CDefRightBase {
public:
    static constexpr UINT kGridId = 1002;
    static constexpr int kPanelId = 40034;

    void SetStock(const StockInfo* stock) override;
    CWnd* CreateGrid() override;
    LRESULT OnParentMessage(WPARAM wParam, LPARAM lParam) override;
    CGridFinance* GetFinanceGrid() const;

protected:
    BOOL StepGridRow(UINT key) override;
};
