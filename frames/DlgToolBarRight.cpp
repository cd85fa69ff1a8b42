#include "frames/DlgToolBarRight.h"

#include <cstring>

#include "chart/framework/VqDrawObj.h"
#include "pages/ViewRight.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CDlgToolBarRight, CControlBar)

namespace {
constexpr UINT kStripPageId = 0xE900;

bool SameCode(const StockInfo* a, const StockInfo* b) {
    return a && b && std::memcmp(&a->m_code, &b->m_code, sizeof a->m_code) == 0;
}
}  // namespace

CDlgToolBarRight::CDlgToolBarRight() { m_barHeight = kDefaultWidth; }

CDlgToolBarRight::~CDlgToolBarRight() = default;

CDlgToolBarRight* CDlgToolBarRight::MakeOnFrame(CFrameWnd* frame, CViewCutPage* page) {
    auto* bar = new CDlgToolBarRight;
    if (!bar->CreateBar(frame, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, kBarId)) {
        delete bar;
        return nullptr;
    }
    // The view deletes itself when its window goes, also when it fails.
    auto* view = new CViewRight;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), bar, kStripPageId, nullptr)) {
        bar->DestroyWindow();  // deletes the bar
        return nullptr;
    }
    bar->m_hView = view->GetSafeHwnd();
    if (page) page->SetPartnerView(view);
    return bar;
}

CViewRight* CDlgToolBarRight::GetView() const {
    return ::IsWindow(m_hView) ? dynamic_cast<CViewRight*>(CWnd::FromHandlePermanent(m_hView)) : nullptr;
}

CDlgToolBarRight* CDlgToolBarRight::OfFrame(CWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    return dynamic_cast<CDlgToolBarRight*>(frame->GetDlgItem(static_cast<int>(kBarId)));
}

BOOL CDlgToolBarRight::IsStripShown() const { return GetSafeHwnd() && (GetStyle() & WS_VISIBLE) != 0; }

void CDlgToolBarRight::FollowPartner() {
    CViewRight* view = GetView();
    CViewCutPage* partner = view ? view->GetPartner() : nullptr;
    CVqDrawObj* cut = partner ? partner->GetCurrentCut() : nullptr;
    StockInfo* stock = cut ? cut->GetStockRecord() : nullptr;
    if (!stock) return;
    if (!view->m_pPanelObj) {
        view->OnInitialUpdate();
        return;
    }
    if (!SameCode(view->m_pPanelObj->GetStockRecord(), stock)) view->m_pPanelObj->ChangeStock(stock);
}

BOOL CDlgToolBarRight::ShowStrip(BOOL show, CViewCutPage* page) {
    CViewRight* view = GetView();
    if (!view) return FALSE;
    // The page in front becomes the strip's partner (a split page's
    // content page is not the frame's first view).
    if (show && page && page != view && page != view->GetPartner()) view->SetPartnerView(page);
    if (show) FollowPartner();
    if (show && !view->m_pPanelObj) return FALSE;
    if (IsStripShown() != (show != FALSE)) {
        ShowWindow(show ? SW_SHOW : SW_HIDE);
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
    }
    if (show) view->RequestPageData();
    return TRUE;
}

void CDlgToolBarRight::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    // One pixel on the frame side stays for the bar's edge.
    if (CViewRight* view = GetView()) view->MoveWindow(1, 0, cx > 1 ? cx - 1 : 0, cy);
}
