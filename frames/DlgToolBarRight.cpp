/*
 * Hosts a CViewRight in a dockable bar, keeps it on the stock of its partner page and remembers a
 * bar size by market class. ShowStrip sets the partner, FollowPartner hands the partner's stock to
 * the view's panel, and OnMarketChanged then applies the size stored for that stock's market.
 * m_sizeDefault is the size in force: OnMarketChanged replaces it and LayoutContent files it in
 * m_widths under m_marketClass. The table is loaded in the constructor and saved after a user
 * resize and when the window goes.
 */
#include "frames/DlgToolBarRight.h"

#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "chart/framework/VqDrawObj.h"
#include "data/StockInfo.h"
#include "pages/TabRight.h"
#include "pages/ViewRight.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CDlgToolBarRight, CDlgToolBarBase)

namespace {
constexpr UINT kStripPageId = 0xE900;
constexpr UINT kEmptyTemplate = 103;
constexpr SHORT kVerticalLineColor = 18;  // 竖线

// The comparison covers the whole code including its market, so equal symbols of two markets
// differ; a null stock matches nothing.
bool SameCode(const StockInfo* a, const StockInfo* b) {
    return a && b && std::memcmp(&a->m_code, &b->m_code, sizeof a->m_code) == 0;
}

COLORREF EnvColor(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

bool OptionSet(DWORD bits) {
    CEnvironment* env = GetEnvironment();
    return env && env->TestOptionMask(bits, 0);
}

// A stock of the stock markets: class 0x1000, an exchange, kind 0 or 14.
bool IsStockMarket(WORD market) {
    const int kind = market & 0x000F;
    // For example 0x1100 and 0x110E pass, while 0x1000 fails because its exchange digit is 0.
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}
}  // namespace

CDlgToolBarRight::CDlgToolBarRight() {
    LoadWidths();
    m_sizeDefault = CSize(kDefaultWidth, kDefaultHeight);
    m_sizeSaved = m_sizeDefault;
}

CDlgToolBarRight::~CDlgToolBarRight() = default;

CDlgToolBarRight* CDlgToolBarRight::MakeOnFrame(CFrameWnd* frame, CViewCutPage* page) {
    auto* bar = new CDlgToolBarRight;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kEmptyTemplate, kCreateStyle, kBarId)) {
        delete bar;
        return nullptr;
    }
    // The view deletes itself when its window goes, also when it fails.
    auto* view = new CViewRight;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), bar, kStripPageId, nullptr)) {
        bar->DestroyWindow();  // deletes the bar
        return nullptr;
    }
    // The handle is kept instead of a pointer because the view deletes itself with its window;
    // GetView can then test whether it still exists.
    bar->m_hView = view->GetSafeHwnd();
    if (page) page->SetPartnerView(view);
    return bar;
}

void CDlgToolBarRight::PostNcDestroy() {
    // The widths outlive the bar.
    SaveWidths();
    // The base call stays last: the bar is made with m_bAutoDelete, so its members must not be
    // touched afterwards.
    CDlgToolBarBase::PostNcDestroy();
}

CViewRight* CDlgToolBarRight::GetView() const {
    return ::IsWindow(m_hView) ? dynamic_cast<CViewRight*>(CWnd::FromHandlePermanent(m_hView)) : nullptr;
}

CDlgToolBarRight* CDlgToolBarRight::OfFrame(CWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    return dynamic_cast<CDlgToolBarRight*>(frame->GetDlgItem(static_cast<int>(kBarId)));
}

BOOL CDlgToolBarRight::IsStripShown() { return IsBarOpen(); }

// Walks from the view to its partner, the partner's current cut and that cut's stock; a missing
// link leaves the panel as it was.
void CDlgToolBarRight::FollowPartner() {
    CViewRight* view = GetView();
    CViewCutPage* partner = view ? view->GetPartner() : nullptr;
    CVqDrawObj* cut = partner ? partner->GetCurrentCut() : nullptr;
    StockInfo* stock = cut ? cut->GetStockRecord() : nullptr;
    if (!stock) return;
    if (!view->m_pPanelObj) {
        view->OnInitialUpdate();
    } else if (!SameCode(view->m_pPanelObj->GetStockRecord(), stock)) {
        view->m_pPanelObj->ChangeStock(stock);
    }
    // Type 0 makes OnMarketChanged read the market from the panel's own stock, so this has to
    // follow the change of stock above.
    OnMarketChanged(0);
}

// Showing needs a view with a panel, and FollowPartner runs first because it may start the view's
// initial update. The visibility bit is tested before each switch, so the frame is laid out again
// just when the bar really appears or disappears.
BOOL CDlgToolBarRight::ShowStrip(BOOL show, CViewCutPage* page) {
    CViewRight* view = GetView();
    if (!view) return FALSE;
    // The page in front becomes the strip's partner (a split page's
    // content page is not the frame's first view).
    if (show && page && page != view && page != view->GetPartner()) view->SetPartnerView(page);
    if (show) FollowPartner();
    if (show && !view->m_pPanelObj) return FALSE;
    if (show && !(GetStyle() & WS_VISIBLE)) {
        ShowWindow(SW_SHOW);
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
    }
    // A bar the trader collapsed opens again at its width.
    if (show && GetSizeAcross() <= 1) ExecuteBarCommand(kCmdOpen);
    if (!show && (GetStyle() & WS_VISIBLE)) {
        ShowWindow(SW_HIDE);
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
    }
    if (show) view->RequestPageData();
    return TRUE;
}

// ---- widths by market ----------------------------------------------------------------------

bool CDlgToolBarRight::StripMarket(int& marketType) const {
    // marketType is written only on success, so callers can pass in their 0 and have it replaced
    // by the market of the panel's stock.
    CViewRight* view = GetView();
    const StockInfo* stock = view && view->m_pPanelObj ? view->m_pPanelObj->GetStockRecord() : nullptr;
    if (!stock) return false;
    marketType = stock->m_code.m_wMarket;
    return true;
}

// Type 0 stands for the market of the strip's current stock; without a stock nothing is stored.
BOOL CDlgToolBarRight::SetWidthForMarket(int marketType, const CSize& size) {
    if (!marketType && !StripMarket(marketType)) return FALSE;
    m_widths.Set(marketType, size);
    return TRUE;
}

CSize CDlgToolBarRight::GetWidthForMarket(int marketType) {
    if (!marketType && !StripMarket(marketType)) return m_sizeDefault;
    if (const CSize* stored = m_widths.Find(marketType)) {
        m_sizeSaved = *stored;
        return *stored;
    }
    // An unknown market is entered with the size in force, so this lookup can change the table.
    // OnMarketChanged then gets back an equal size and skips the new layout.
    m_widths.Set(marketType, m_sizeDefault);
    return m_sizeDefault;
}

void CDlgToolBarRight::LoadWidths() { m_widths.Load(GetMainProfilePath().GetString()); }

void CDlgToolBarRight::SaveWidths() const {
    // Before start-up places the main profile its path is a bare name:
    // nothing is written then.
    const CString profile = GetMainProfilePath();
    // An empty table is not written either.
    if (profile.FindOneOf("\\/") < 0 || m_widths.IsEmpty()) return;
    m_widths.Save(profile.GetString());
}

void CDlgToolBarRight::OnMarketChanged(int marketType) {
    if (!marketType && !StripMarket(marketType)) return;
    const WORD marketClass = RightBarWidths::ClassOf(marketType);
    // Moving between stocks of one market class ends here, which leaves the current size alone.
    if (marketClass == m_marketClass) return;
    // The class is recorded even when the option below is off, because LayoutContent files the
    // size under it.
    m_marketClass = marketClass;
    if (!OptionSet(kFollowsPage)) return;
    const CSize size = GetWidthForMarket(marketClass);
    if (size == m_sizeDefault) return;
    m_sizeDefault = size;
    m_barHeight = GetSizeAcross();
    if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout(TRUE);
    LayoutContent();
}

// ---- bar operations ------------------------------------------------------------------------

void CDlgToolBarRight::GetDefaultSize(CSize& size) { size = CSize(kDefaultWidth, kDefaultHeight); }

UINT CDlgToolBarRight::GetSizingRect(CRect& rect, int thickness, int mode) {
    if (mode == kSizingEdge) return CDlgToolBarBase::GetSizingRect(rect, thickness, mode);
    if (mode == kMenuBox) {
        // The box is a square in the bottom right corner: thickness 10 in a 200 x 400 rectangle at
        // the origin gives left 190 and top 390.
        rect.left = rect.right - thickness;
        rect.top = rect.bottom - thickness;
        return 0;
    }
    if (mode == kContentArea) {
        // One pixel is kept free on the edge facing away from the docked side, where OnEraseBkgnd
        // draws its line. The two must change together.
        const DWORD side = GetSide();
        if (side == kSideRight) rect.left += 1;
        else if (side == kSideLeft) rect.right -= 1;
        else if (side == kSideTop) rect.bottom -= 1;
        else if (side == kSideBottom) rect.top += 1;
    }
    return 0;
}

void CDlgToolBarRight::LayoutContent() {
    CViewRight* view = GetView();
    if (!view) return;
    CRect content;
    GetClientRect(&content);
    GetSizingRect(content, 0, kContentArea);
    view->MoveWindow(&content, TRUE);
    // A collapsed bar only clears the option here; setting it again is left to ShowBar.
    if (GetSizeAcross() <= 1) SetOpenOption(false);
    // The size is the width of the market the strip last followed.
    if (m_marketClass) m_widths.Set(m_marketClass, m_sizeDefault);
}

void CDlgToolBarRight::ShowBar(int mode) {
    CDlgToolBarBase::ShowBar(mode);
    // The state is read after the base call, so the option records the outcome and not the
    // requested mode.
    SetOpenOption(IsBarOpen() != FALSE);
}

void CDlgToolBarRight::SetOpenOption(bool open) const {
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    if (open) env->SetOptionMask(kOpenOption, 0);
    else env->ClearOptionMask(kOpenOption, 0);
}

void CDlgToolBarRight::OnUserResized() { SaveWidths(); }

void CDlgToolBarRight::UpdateDockSide(int show, int pageType, const StockInfo* stock) {
    // Value 2 does not concern docking: it passes the page kind to the view's tab strip and
    // returns, even without tabs, so the base class does not see it.
    if (show == 2) {
        CViewRight* view = GetView();
        CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
        if (tabs) {
            // Without a stock the tabs get market 0x1000 and page kind 0.
            const WORD market = stock ? stock->m_code.m_wMarket : WORD{0x1000};
            tabs->SetPageKind(stock && IsStockMarket(market) ? 1 : 0, pageType, market);
        }
        return;
    }
    CDlgToolBarBase::UpdateDockSide(show, pageType, stock);
}

void CDlgToolBarRight::ReleaseContent() {
    CViewRight* view = GetView();
    // The view deletes itself here, so the pointer is dead afterwards and the stored handle is
    // cleared.
    if (view) view->DestroyWindow();
    m_hView = nullptr;
}

// Draws just the dividing line, since LayoutContent spreads the view over the rest of the client
// area. TRUE tells Windows that no further erasing is needed.
BOOL CDlgToolBarRight::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, EnvColor(kVerticalLineColor, RGB(128, 0, 0)));
    CPen* old = pDC->SelectObject(&pen);
    const DWORD side = GetSide();
    if (side == kSideRight) {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.left, client.bottom - 1);
    } else if (side == kSideLeft) {
        pDC->MoveTo(client.right - 1, client.top);
        pDC->LineTo(client.right - 1, client.bottom - 1);
    } else if (side == kSideTop) {
        pDC->MoveTo(client.left, client.bottom - 1);
        pDC->LineTo(client.right, client.bottom - 1);
    } else if (side == kSideBottom) {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.right - 1, client.top);
    }
    // The old pen goes back before the local one is destroyed, as a GDI object must not be deleted
    // while selected into a device context.
    pDC->SelectObject(old);
    return TRUE;
}
