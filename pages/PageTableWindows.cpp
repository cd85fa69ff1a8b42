#include "chart/framework/TableWindowOps.h"

#include "app/ui/PageOpening.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

namespace {

constexpr int kReportTemplate = 26201;
constexpr int kDetailTemplate = 26023;
constexpr int kAnalysisTemplate = 26024;
constexpr LONG kHotBlockAnalysisKind = 144;

bool IsLive(const CWnd* window) { return window && ::IsWindow(window->GetSafeHwnd()); }

// A page handing its description to another page's report page goes
// through that page's host, which comes back here: that call takes its own
// page as the target instead of handing on again.
bool g_handingOn = false;

// The page of the template's frame: a live frame is taken as it is, else
// the template's page is opened.
CViewCutPage* TemplatePage(int templateId) {
    CWnd* frame = PageFrames().FindTemplateFrame(templateId);
    if (!frame) frame = OpenOrActivatePage(templateId);
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    if (!pageFrame || !::IsWindow(pageFrame->GetSafeHwnd())) return nullptr;
    return dynamic_cast<CViewCutPage*>(pageFrame->GetActiveCutPage());
}

}  // namespace

CWnd*& CViewCutPage::TableField(int family) {
    switch (family) {
        case kQuoteTable: return m_pQuoteTable;
        case kBlockTable: return m_pBlockTable;
        case kBlockAnalysisTable: return m_pBlockAnalysisTable;
        case kDetailTable: return m_pDetailTable;
        default: return m_pAnalysisTable;
    }
}

CWnd* CViewCutPage::GetMainTable() const {
    return m_hMainTable && ::IsWindow(m_hMainTable) ? CWnd::FromHandlePermanent(m_hMainTable) : nullptr;
}

BOOL CViewCutPage::ShowQuoteTable() { return CreateTableWindow(kQuoteTable, kReportTemplate); }
BOOL CViewCutPage::ShowBlockTable() { return CreateTableWindow(kBlockTable, kReportTemplate); }
BOOL CViewCutPage::ShowDetailTable() { return CreateTableWindow(kDetailTable, kDetailTemplate); }
BOOL CViewCutPage::ShowAnalysisTable() {
    // The hot-block analysis keeps a table of its own: the block-analysis
    // commands rank its current report.
    const int family = GetPageRequest().m_lId == kHotBlockAnalysisKind ? kBlockAnalysisTable : kAnalysisTable;
    return CreateTableWindow(family, kAnalysisTemplate);
}

BOOL CViewCutPage::CreateTableWindow(int family, int templateId) {
    if (!GetTableWindowOps().create) return FALSE;
    if (IsLinked() || g_handingOn || IsSplitPageFrame(GetParentFrame()))
        return AttachTableTo(family, this, GetPageRequest());
    // A page of the template's own frames (a report page saved under a name
    // of its own and opened again) shows the table itself: another frame of
    // the template, such as the start page, would take the table away.
    if (PageFrames().IsTemplateFrame(GetParentFrame(), templateId)) return AttachTableTo(family, this, GetPageRequest());
    CViewCutPage* target = TemplatePage(templateId);
    if (!target) return FALSE;
    CPageHostFrame* targetFrame = target->GetPageFrame();
    if (!dynamic_cast<CViewReport*>(target) && targetFrame != GetActivePageHost(nullptr)) {
        // The template's page lives in a frame in the background: it shows
        // the description itself.
        g_handingOn = true;
        const BOOL shown = target->ShowRecordInReportPage(GetPageRequest(), templateId, TRUE);
        g_handingOn = false;
        return shown;
    }
    return AttachTableTo(family, target, GetPageRequest());
}

BOOL CViewCutPage::AttachTableTo(int family, CViewCutPage* target, const CStockParam& description) {
    const TableWindowOps& ops = GetTableWindowOps();
    CWnd*& field = TableField(family);
    if (!target || !ops.create) return FALSE;
    if (IsLive(field)) {
        target->m_hMainTable = field->GetSafeHwnd();
        if (!field->IsWindowEnabled()) field->EnableWindow(TRUE);
        if (ops.show) ops.show(field, target, description);
        field->Invalidate(TRUE);
        if (!field->IsWindowVisible()) field->ShowWindow(SW_SHOW);
        return TRUE;
    }
    // A table whose window died (its page went) is replaced.
    delete field;
    field = ops.create(family, description, target);
    if (!field) return FALSE;
    target->m_hMainTable = field->GetSafeHwnd();
    if (ops.show) ops.show(field, target, description);
    target->LayoutCuts(CRect());
    return TRUE;
}

int CViewCutPage::ShowBlockAnalysisTable(const int* command) {
    const TableWindowOps& ops = GetTableWindowOps();
    if (!command || !IsLive(m_pBlockAnalysisTable) || !ops.currentReportTab) return 0;
    CStockParam d;
    if (!ops.currentReportTab(m_pBlockAnalysisTable, d)) return 0;
    d.m_lId = 272;
    d.m_lKind = *command | 0x100;
    ShowPageDescription(d, TRUE, TRUE);
    LayoutCuts(CRect());
    RequestPageData();
    return 1;
}

void CViewCutPage::DestroyTableWindows() {
    for (int family = 0; family < kTableFamilyCount; ++family) {
        CWnd*& field = TableField(family);
        if (!field) continue;
        if (IsLive(field)) field->DestroyWindow();
        delete field;
        field = nullptr;
    }
}
