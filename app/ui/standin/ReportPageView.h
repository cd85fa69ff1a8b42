// Stand-in of the report page view until the page views exist: the page
// that shows a quote table. When it opens it describes its report (kind
// 130, flags 0x8100, Shanghai A shares 0x1101, as the report page's default
// command does, unless it was given a description) and takes the block
// table of its own as its main table, which fills the client area. Answers
// the page receives go to that window. A stock chosen in the keyboard
// wizard opens its page as Enter on the stock's row does.
#pragma once

#include "app/StockParam.h"
#include "app/ui/standin/PageViews.h"

class CViewReport : public CStandInPageView {
    DECLARE_DYNCREATE(CViewReport)
public:
    // The description of the start page's report.
    static CStockParam DefaultParam();

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CWnd* GetTableWindow() const { return GetMainTable(); }
    // A stock chosen in the keyboard wizard opens as from its row.
    BOOL OpenWizardStock();
    // The stock of the table's current row: the board's menus, keys and
    // commands act on the row the trader sees marked.
    StockInfo* GetCurrentStock() override;
};
