/*
 * Shows an analysis table as the content of a page, with a title bar made when the page window is
 * created. ShowPageKind134 attaches the table, choosing its family by the page's id, and later
 * messages are routed to it. Until a table is attached, the base page does the drawing.
 */
#include "pages/ViewReportAnalysis.h"

#include "chart/framework/TableWindowOps.h"
#include "grid/table/SuperTitle.h"
#include "pages/TablePageMessages.h"

IMPLEMENT_DYNCREATE(CViewReportAnalysis, CViewCutPage)

namespace {
constexpr UINT kInfoCommandMessage = WM_USER + 10;
constexpr LONG kHotBlockKind = 144;
}  // namespace

CViewReportAnalysis::CViewReportAnalysis() = default;
CViewReportAnalysis::~CViewReportAnalysis() = default;

int CViewReportAnalysis::OnCreate(LPCREATESTRUCT lpcs) {
    // The base creation comes first because the title bar takes this page as its parent; -1 stops
    // the creation before a bar is made.
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    CreateTitleBar();
    return 0;
}

void CViewReportAnalysis::CreateTitleBar() {
    if (!m_titleBar) m_titleBar = std::make_unique<CSuperTitle>(this, CSuperTitle::IDD_ANALYSIS, 1);
}

void CViewReportAnalysis::OnDraw(CDC* pDC) {
    // The table window covers the page once it exists.
    if (!GetTableWindow()) CViewCutPage::OnDraw(pDC);
}

int CViewReportAnalysis::ShowPageKind134(StockInfo*) {
    // The id 144 selects the block analysis table, and any other id the plain analysis table.
    const int family = GetPageRequest().m_lId == kHotBlockKind ? kBlockAnalysisTable : kAnalysisTable;
    return AttachTableTo(family, this, GetPageRequest());
}

bool CViewReportAnalysis::IsSingleTableMode() const {
    CWnd* table = GetTableWindow();
    // The page may hold a table whose window sits under another parent; that does not count as
    // single-table mode.
    return table && table->GetParent() == this;
}

CWnd* CViewReportAnalysis::GetReportWindow() const {
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    return table && ops.grid ? ops.grid(table) : nullptr;
}

PageMenuGrid CViewReportAnalysis::DescribeMenuGrid() {
    PageMenuGrid described;
    CWnd* report = GetReportWindow();
    if (!report || !report->GetSafeHwnd()) return described;
    described.present = true;
    if (const CRuntimeClass* cls = report->GetRuntimeClass()) described.gridClass = cls->m_lpszClassName;
    return described;
}

LRESULT CViewReportAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message ends here in both cases: outside single-table mode it returns 0 and reaches
    // neither the routing nor the base page.
    if (message == kInfoCommandMessage)
        return IsSingleTableMode() ? GetTableWindow()->SendMessage(message, wParam, lParam) : 0;
    LRESULT result = 0;
    if (RouteTablePageMessage(this, message, wParam, lParam, result)) return result;
    return CViewCutPage::WindowProc(message, wParam, lParam);
}
