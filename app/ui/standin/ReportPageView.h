// Stand-in of the report page view until the page views exist: the page
// that shows a quote table. It describes its page (kind 130, flags 0x8100,
// Shanghai A shares 0x1101, as the report page's default command does) and
// hands it to the table maker the program installs, which places its table
// window over the whole client area. Answers the page receives go to that
// window.
#pragma once

#include "app/StockParam.h"
#include "app/ui/standin/PageViews.h"

class CViewReport : public CStandInPageView {
    DECLARE_DYNCREATE(CViewReport)
public:
    // Makes the page's table window as a child of the view; null when it
    // could not be made.
    using TableMaker = CWnd* (*)(CWnd* view, const CStockParam& param);
    static void SetTableMaker(TableMaker maker);
    // The description of the start page's report.
    static CStockParam DefaultParam();

    void OnInitialUpdate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CWnd* GetTableWindow() const;

private:
    HWND m_hTable = nullptr;
};
