// CTableBaseWndReportAnalysis: the table window of the analysis page
// (报表分析). It shows one analysis report at a time, chosen by the page
// kind: 134 the indicator ranking, 135 the strength analysis, 136 the
// period analysis (its variant named by the command id in the code field),
// 137 the selection results (no grid here). A strip above the report shows
// the report's stock range, dates and result, as the analysis page's
// information bar would; WM_USER + 10 goes on to the report.
#pragma once

#include "grid/table/TableBaseWnd.h"

class CGridReportAnalysisBase;

class CTableBaseWndReportAnalysis : public CTableBaseWnd {
    DECLARE_DYNCREATE(CTableBaseWndReportAnalysis)
public:
    CTableBaseWndReportAnalysis();

    // The report of the kind; an analysis report of the same kind is kept
    // (it takes the new description). A running report that refuses to
    // close keeps the window as it is (null then).
    CVqGridTable* CreateOrUpdateGrid(const char* key, const CStockParam* param, ReportTabRecord* record,
                                     UINT id) override;
    int ShowReport(const CStockParam* param, ReportTabRecord* record, BOOL followClass) override;
    int LoadReportTabs(CStockParam* param, int mode, const char* section, const std::vector<CString>* saved,
                       PaneTabState* paneState) override;
    CString GetReportTitle() override;

    // The report shown, or null.
    CGridReportAnalysisBase* GetAnalysisGrid() const;
    // The tab title of a description (kind, and for 136 the command id).
    static CString TitleOf(const CStockParam& param);
    // A new report of the kind; null for kinds without one.
    static CGridReportAnalysisBase* MakeAnalysisGrid(LONG kind);
    // The height of the information strip above the report: the strip shows
    // the report's texts only in a page without a title bar (whose labels
    // show them); 0 there.
    static constexpr int kInfoStripHeight = 22;
    int InfoStripHeight() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    int CreateChildControls(LPCREATESTRUCT create) override;

private:
    // The history-data warning, then for the ranking the chooser.
    void AfterCreation(LONG kind, CGridReportAnalysisBase* grid);
    bool m_layingOut = false;
};

// An analysis table window as a child of the page, showing the description.
CTableBaseWndReportAnalysis* MakeAnalysisTable(CWnd* page, const CStockParam& param);
