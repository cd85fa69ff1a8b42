// The analysis page (报表分析): a page whose main content is the analysis
// table window, showing one batch analysis report (indicator ranking,
// strength, period) chosen by the page kind, under its title bar (市场,
// 日期, 添加, ... with the report's stock, time and result texts). Answers
// the page receives go to the table; WM_USER + 10 (the bar's buttons)
// reaches the table only while the page shows it alone.
#pragma once

#include <memory>

#include "pages/ViewCutPage.h"

class CSuperTitle;

class CViewReportAnalysis : public CViewCutPage {
    DECLARE_DYNCREATE(CViewReportAnalysis)
public:
    CViewReportAnalysis();
    ~CViewReportAnalysis() override;
    // The title bar is made with the page.
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CWnd* GetTableWindow() const { return GetMainTable(); }
    // The report window of the page's table, or null.
    CWnd* GetReportWindow() const;
    // The page shows its report in a table of its own (another analysis
    // page keeps its report).
    int ShowPageKind134(StockInfo*) override;
    // The page shows its own table alone.
    bool IsSingleTableMode() const;
    // The report's class picks the block menu's items.
    PageMenuGrid DescribeMenuGrid() override;
    // Makes the title bar once (template 30846).
    void CreateTitleBar();
    CSuperTitle* GetTitleBar() const { return m_titleBar.get(); }

private:
    std::unique_ptr<CSuperTitle> m_titleBar;
};
