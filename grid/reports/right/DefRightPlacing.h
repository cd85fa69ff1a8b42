// CDefRightPlacing: the host of the 配 panel (40032): a CGridRightPlacing
// (id 1003, one column, no header row) rewritten with the stock's
// ex-rights events on every stock.
#pragma once

#include "chart/panels/DefRightBase.h"

class CGridRightPlacing;

class CDefRightPlacing : public CDefRightBase {
public:
    static constexpr UINT kGridId = 1003;

    void SetStock(const StockInfo* stock) override;
    CWnd* CreateGrid() override;
    CGridRightPlacing* GetPlacingGrid() const;
    // The window of the host that showed a stock last (null before any).
    static HWND LastShownWindow() { return LastShown(); }

protected:
    BOOL StepGridRow(UINT key) override;

private:
    static HWND& LastShown();
};
