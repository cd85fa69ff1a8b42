// The page-switching commands of a page: technical analysis, intraday, star
// field, tick chart and Gann square of the current stock, in this page or in
// the page the stock's market registers for the command; the back key; the
// stock carried to child panes and the partner's panel on activation.
#include <cstring>

#include "app/Environment.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/dock/DlgToolBarBase.h"
#include "data/StockInfo.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRegistry.h"
#include "pages/PageSwitching.h"
#include "pages/ViewCutPage.h"
#include "pages/VqGraphicFinanceView.h"
#include "app/ui/PageOpening.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/MessageBox.h"

namespace {

// Option mask bit set together with the right-hand information bar: the
// detail page may be shown.
constexpr DWORD kOptionDetailPageAllowed = 0x20000000;

// The bar around the strip (when it sits in one) takes the width of the
// stock's market.
void FollowStripMarket(CViewCutPage* strip, const StockInfo* stock) {
    if (auto* bar = dynamic_cast<CDlgToolBarBase*>(strip->GetParent())) bar->OnMarketChanged(stock->m_code.m_wMarket);
}

// The chart's kind, else the content's (1 quote table, 3 intraday, 4 K-line).
int ShownPageKind(CViewCutPage* page) {
    return page->GetPageStateValue() ? page->GetPageStateValue() : page->m_nContentKind;
}

// A pane that a docked bar hosts: the bar fits its strip to the page's kind
// and the stock, then follows the stock's market.
void FollowPageInBar(CViewCutPage* pane, int pageKind, const StockInfo* stock) {
    auto* bar = dynamic_cast<CDlgToolBarBase*>(pane->GetParent());
    if (!bar) return;
    bar->UpdateDockSide(2, pageKind, stock);
    bar->OnMarketChanged(stock->m_code.m_wMarket);
}

// The page's stock changed: its child panes show it. A panel changes (and
// asks for its data) only for another stock; its bar hears of every change,
// also of the page's kind alone.
void FollowStockInChildPanes(CViewCutPage* page, const StockInfo* stock) {
    if (!stock) return;
    for (CViewCutPage* pane : page->GetChildPanes()) {
        if (!pane || !pane->m_pPanelObj) continue;
        const StockInfo* shown = pane->m_pPanelObj->GetStockRecord();
        const bool other = !shown || std::memcmp(&shown->m_code, &stock->m_code, sizeof stock->m_code) != 0;
        if (other) pane->m_pPanelObj->ChangeStock(stock);
        FollowPageInBar(pane, ShownPageKind(page), stock);
        if (other) pane->RequestStripDataAtOnce();
    }
}

constexpr int kCmdTechAnalysis = 30012;
constexpr int kFinanceChartPage = 30649;
constexpr int kCmdIntraday = 30013;
constexpr int kCmdTodayIntraday = 29858;
constexpr UINT kCmdSelectStock = 29878;
constexpr DWORD kStateRecentDays = 0x200000;
constexpr DWORD kStateTick = 0x400000;
constexpr DWORD kHostInSplitPage = 2;
constexpr int kEscapeAndStop = -65535;

bool IsRecentDays(int command) { return command >= kCmdRecentDaysFirst && command <= kCmdRecentDaysLast; }

bool IsLiveWindow(const CWnd* wnd) { return wnd && ::IsWindow(wnd->GetSafeHwnd()); }

// Index of the stock in the list by code, -1 when absent.
int IndexOfStock(const std::vector<StockInfo*>& list, const StockInfo* stock) {
    if (!stock) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] && std::memcmp(&list[i]->m_code, &stock->m_code, sizeof(StockCode)) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// ---- helpers --------------------------------------------------------------------------

bool CViewCutPage::OpenMarketPage(const StockInfo* stock, int command, CWnd*& opened) {
    opened = nullptr;
    CString name;
    if (!GetPageRegistry()->OpenByCommand(&stock->m_code, command, name) || name.IsEmpty()) return true;
    opened = PageFrames().OpenLayout(name);
    if (opened) return true;
    CString text;
    text.Format("页面文件 [%s] 不存在,请重新建立！", name.GetString());
    AfxMessageBox(text);
    return false;
}

bool CViewCutPage::ForwardToCommandPage(UINT command) {
    if (!m_bSideablePanel) return false;
    CViewCutPage* commandPage = PageFrames().CommandPage(GetChildFrame());
    if (!IsLiveWindow(commandPage) || commandPage == this) return false;
    commandPage->SendMessage(WM_COMMAND, command);
    return true;
}

void CViewCutPage::TakeStockList(const std::vector<StockInfo*>& list, const StockInfo* stock) {
    const CStockParam request = GetPageRequest();
    SetSteppingList(&request, &list, IndexOfStock(list, stock));
}

void CViewCutPage::AdjustIntradayState(int command) {
    CVqDrawObj* object = GetCurrentCut();
    if (!object) return;
    if (IsRecentDays(command)) object->SetState(kStateRecentDays);
    if (IsRecentDays(command) || command == kCmdTodayIntraday) {
        object->OnCommand(static_cast<UINT>(command), 0);
        object->ClearState(kStateTick);
    } else if (command == kCmdTickChart) {
        object->SetState(kStateTick);
        object->ClearState(kStateRecentDays);
    } else {
        object->ClearState(kStateRecentDays | kStateTick);
    }
}

BOOL CViewCutPage::IsChartPage() {
    const int kind = ShownPageKind(this);
    return (kind >= 3 && kind <= 7) || kind == 9 || kind == 15 || kind == 17;
}

// ---- commands -------------------------------------------------------------------------

BOOL CViewCutPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int command = static_cast<int>(LOWORD(wParam));
    // Close, save and save as belong to the page's document.
    if (command >= ID_FILE_CLOSE && command <= ID_FILE_SAVE_AS && GetDocument())
        return GetDocument()->OnCmdMsg(static_cast<UINT>(command), CN_COMMAND, nullptr, nullptr);
    switch (command) {
    case kCmdTechAnalysis: OnTechAnalysis(); return TRUE;
    case kCmdIntraday: OnIntraday(); return TRUE;
    case kCmdStarField: OnStarField(); return TRUE;
    case kCmdTickChart: OnTickChart(); return TRUE;
    default: break;
    }
    if (command >= kCmdGannFirst && command <= kCmdGannLast) {
        OnGannSquare(static_cast<UINT>(command));
        return TRUE;
    }
    if (command >= 40000 && command <= 40040 && ForwardCommandToPartner(static_cast<UINT>(command))) return TRUE;
    // The star field's axis choices belong to the page's region.
    if (command >= 29179 && command <= 29230 && m_pCurrentCut && m_pCurrentCut->OnCommand(command, 0)) return TRUE;
    if (RunIndicatorCommand(static_cast<UINT>(command))) return TRUE;
    if (RunPageMenuCommand(static_cast<UINT>(command))) return TRUE;
    return CVqBaseView::OnCommand(wParam, lParam);
}

int CViewCutPage::ShowStockInPage(const StockInfo* stock, BOOL requestData) {
    if (!stock) stock = GetCurrentStock();
    if (!stock || !StockCountsAsGiven(stock)) return 0;
    CWnd* opened = nullptr;
    if (!OpenMarketPage(stock, kCmdTechAnalysis, opened)) return 0;
    if (ForwardToCommandPage(kCmdTechAnalysis)) return 1;
    IPageFrames& frames = PageFrames();
    CWnd* target = opened;
    if (!target) target = frames.DefaultPageFrame(false);
    if (!target) target = frames.DefaultPageFrame(true);
    CWnd* ownFrame = GetChildFrame();
    const std::vector<StockInfo*> list = GetSteppingList();
    if (target && target != ownFrame) {
        CViewCutPage* page = frames.CommandPage(target);
        if (!page) return 0;
        page->ShowPageDescription(TechAnalysisDescription(page->GetPageRequest(), stock->m_code), TRUE, TRUE);
        page->LayoutWholeArea();
        page->TakeStockList(list, stock);
        frames.ShowFrame(target);
        if (requestData) frames.RequestPageData(target);
        frames.SetCurrentPage(target, page);
        return 1;
    }
    ShowPageDescription(TechAnalysisDescription(GetPageRequest(), stock->m_code), TRUE, TRUE);
    LayoutWholeArea();
    if (requestData) frames.RequestPageData(ownFrame);
    if (!list.empty()) TakeStockList(list, stock);
    frames.SetCurrentPage(ownFrame, this);
    return 1;
}

void CViewCutPage::OnIntraday() {
    const StockInfo* stock = GetCurrentStock();
    if (!stock || !StockCountsAsGiven(stock)) return;
    CWnd* opened = nullptr;
    if (!OpenMarketPage(stock, kCmdIntraday, opened)) return;
    // The page registered for the market is the one switched, not a frame
    // of the default template behind it.
    CWnd* target = opened ? opened : PageFrames().DefaultPageFrame(true);
    SwitchPageKind(nullptr, kCmdIntraday, target);
}

void CViewCutPage::OnStarField() { SwitchPageKind(nullptr, kCmdStarField, nullptr); }

void CViewCutPage::OnTickChart() { SwitchPageKind(nullptr, kCmdTickChart, nullptr); }

int CViewCutPage::ShowStockInFinanceChart() {
    CPageHostFrame* frame = GetChildFrame();
    auto* current = frame ? dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage)) : nullptr;
    if (!IsLiveWindow(current)) return 0;
    const StockInfo* shown = current->GetCurrentStock();
    if (!shown) return 0;
    // A copy: the finance page's own stock is overwritten by what it shows.
    const StockInfo stock = *shown;
    if (auto* finance = dynamic_cast<CVqGraphicFinanceView*>(this)) {
        // Showing the stock asks for its records.
        return finance->ShowStockRecord(&stock, 1);
    }
    CFrameWnd* opened = OpenOrActivatePage(kFinanceChartPage);
    auto* finance = opened ? dynamic_cast<CVqGraphicFinanceView*>(opened->GetActiveView()) : nullptr;
    if (!IsLiveWindow(finance)) return 0;
    return finance->SetStock(&stock, 1);
}

void CViewCutPage::OnGannSquare(UINT command) {
    if (static_cast<int>(command) != kCmdGannLast) {
        SwitchPageKind(nullptr, static_cast<int>(command), nullptr);
        return;
    }
    // Parameter settings belong to the Gann cut, when the host made one.
    if (CVqDrawObj* gann = GetOwnCut(CutKind::Gann)) gann->OnCommand(command, 0);
}

int CViewCutPage::SwitchPageKind(const StockInfo* stock, int command, CWnd* targetFrame) {
    // A side panel hands the command itself on (not always the intraday
    // one): the command page switches to the kind the user chose.
    if (ForwardToCommandPage(static_cast<UINT>(command))) return 1;
    IPageFrames& frames = PageFrames();
    if (!stock) stock = GetCurrentStock();
    if (!stock) {
        // Without any stock the user is asked to choose one.
        CWnd* frame = targetFrame ? targetFrame : frames.ActiveFrame();
        if (IsLiveWindow(frame)) frame->SendMessage(WM_COMMAND, kCmdSelectStock);
        return 0;
    }
    if (!StockCountsAsGiven(stock)) return 0;
    CWnd* ownFrame = GetChildFrame();
    CWnd* target = targetFrame;
    if (!target) target = frames.DefaultPageFrame(false);
    if (!target) target = frames.DefaultPageFrame(true);
    const bool otherFrame = target && target != ownFrame;
    CViewCutPage* page = otherFrame ? frames.CommandPage(target) : this;
    if (!page) return 0;
    const CStockParam next =
        SwitchDescription(page->GetPageRequest(), stock->m_code, command, otherFrame, CurrentRightsFlags());
    const std::vector<StockInfo*> list = GetSteppingList();
    page->ShowPageDescription(next, TRUE, TRUE);
    if (next.m_lId == kKindIntraday || (otherFrame && next.m_lId == kKindTick)) page->AdjustIntradayState(command);
    page->LayoutWholeArea();
    if (otherFrame) {
        frames.ShowFrame(target);
        page->TakeStockList(list, stock);
    } else if (!list.empty()) {
        TakeStockList(list, stock);
    }
    CWnd* frame = otherFrame ? target : ownFrame;
    frames.RequestPageData(frame);
    frames.SetCurrentPage(frame, page);
    return 1;
}

// ---- back key -------------------------------------------------------------------------

int CViewCutPage::OnBackKey(int key) {
    if (key == -1) {
        GoBack();
        return 1;
    }
    if (GoBack() & 1) return 1;
    CVqSplitViewBase* split = FindParentSplitView();
    if (split && split->OnBlockTabChanged()) return 1;
    if (IsSingleCut()) {
        const int handled = m_pMainCut->OnKey(VK_ESCAPE, 1, 0, this);
        if (handled == kEscapeAndStop) return kEscapeAndStop;
        if (handled) return 1;
    }
    const CStockParam& request = GetPageRequest();
    const bool f10Page = request.m_lId == 80 && request.m_lKind == 96;
    if (GetPageTabBar() || !f10Page) {
        IPageFrames& frames = PageFrames();
        if (CViewCutPage* next = frames.CommandPage(frames.NextFrame())) {
            next->LayoutWholeArea();
            frames.RequestPageData(next->GetChildFrame());
        }
        return 1;
    }
    // The F10 page without a tab bar goes back to the quote table.
    CStockParam table = request;
    table.m_lId = kKindQuoteTable;
    table.m_lKind = 0x8100;
    if (const StockInfo* stock = GetCurrentStock()) table.m_code = stock->m_code;
    ShowPageDescription(table, TRUE, TRUE);
    return 1;
}

// ---- activation -----------------------------------------------------------------------

void CViewCutPage::ShowStockInChildPanes(const StockInfo* stock) {
    if (!stock) return;
    for (CViewCutPage* pane : GetChildPanes()) {
        if (!pane) continue;
        if (pane->m_pPanelObj) pane->m_pPanelObj->ChangeStock(stock);
        else pane->ShowStockRecord(stock, 1);
        FollowPageInBar(pane, ShownPageKind(this), stock);
    }
}

int CViewCutPage::OnActivatePage(int, const StockInfo* stock, int, CView* newView) {
    IPageFrames& frames = PageFrames();
    CWnd* frame = GetChildFrame();
    CWnd* previous = frames.SetSelectedPane(frame, newView);
    if (previous != newView && IsLiveWindow(previous) && IsLiveWindow(newView)) {
        for (CWnd* w : {previous, static_cast<CWnd*>(newView)}) {
            if (auto* page = dynamic_cast<CVqBaseView*>(w)) {
                page->m_bActive = w == newView;
                page->Invalidate(FALSE);
            }
        }
    }
    if (!stock && GetCurrentCut()) stock = GetCurrentCut()->GetStockRecord();
    CViewCutPage* partner = GetPartnerView();
    if (!partner || partner == this) {
        ShowStockInChildPanes(stock);
        return 0;
    }
    int result = 0;
    if (!partner->m_pPanelObj && stock) {
        // The partner becomes the stock's side panel.
        partner->OnInitialUpdate();
        partner->ShowRightPanelPage(const_cast<StockInfo*>(stock), 0);
        partner->LayoutWholeArea();
    }
    if (GetChildPanes().empty()) ShowDetailPage(IsChartPage(), 0);
    if (IsChartPage() && partner->m_pPanelObj && stock) {
        if (partner->m_pPanelObj->ChangeStock(stock)) result = 1;
        FollowStripMarket(partner, stock);
        ShowStockInChildPanes(stock);
    }
    return result;
}

// Also the panes of the page's docked bars follow the stock.
void CViewCutPage::OnStockChanged(const StockInfo* stock) {
    FollowStockInChildPanes(this, stock);
    CViewCutPage* partner = GetPartnerView();
    if (!partner || partner == this || !partner->m_pPanelObj || !IsChartPage() || !IsHostMode(1) || !stock) return;
    // The panel changes (and asks for its data) only for another stock.
    const StockInfo* shown = partner->m_pPanelObj->GetStockRecord();
    if (shown && std::memcmp(&shown->m_code, &stock->m_code, sizeof stock->m_code) == 0) return;
    partner->m_pPanelObj->ChangeStock(stock);
    FollowStripMarket(partner, stock);
    partner->RequestStripDataAtOnce();
}

void CViewCutPage::SetCutStock(const StockInfo* stock) {
    CVqBaseView::SetCutStock(stock);
    OnStockChanged(stock);
}

int CViewCutPage::ShowDetailPage(BOOL show, int kind) {
    const CEnvironment* env = GetEnvironment();
    if (show && !(env && env->TestOptionMask(kOptionDetailPageAllowed, 0))) return 0;
    if (!kind) kind = ShownPageKind(this);
    return PageFrames().ShowDetailPane(GetChildFrame(), show, kind);
}
