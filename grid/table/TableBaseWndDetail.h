// CTableBaseWndDetail: the table window of the detail page. It shows one
// detail table of the page's stock at a time, chosen by the page kind: 97
// and 99 the ticks, 98 the price-volume table, 101 the bars, 102 and 103
// the index minutes (one and five minutes). It has no report tabs: the page
// switches between the related tables with F1 and F2.
#pragma once

#include "grid/table/TableBaseWnd.h"

class CTableBaseWndDetail : public CTableBaseWnd {
    DECLARE_DYNCREATE(CTableBaseWndDetail)
public:
    CTableBaseWndDetail();

    // The grid of the kind (normalised for the stock's market) showing the
    // description; the shown grid is kept while kind and stock stay.
    CVqGridTable* CreateOrUpdateGrid(const char* key, const CStockParam* param, ReportTabRecord* record,
                                     UINT id) override;
    int LoadReportTabs(CStockParam* param, int mode, const char* section, const std::vector<CString>* saved,
                       PaneTabState* paneState) override;
    CString GetReportTitle() override;

    // The grid of a detail kind; null for other kinds.
    static CVqGridTable* MakeDetailGrid(LONG kind, CWnd* host);

protected:
    int CreateChildControls(LPCREATESTRUCT create) override;
};

// A detail table window as a child of the page, showing the description
// and asking for its data once the page frame is active.
CTableBaseWndDetail* MakeDetailTable(CWnd* page, const CStockParam& param);
