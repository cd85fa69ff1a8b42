#include "frames/Lvl2Simple.h"

#include <vector>

#include "app/Environment.h"
#include "data/StockInfo.h"
#include "pages/TabRight.h"
#include "pages/ViewRight.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CLvl2Simple, CLvl2Right)

namespace {
constexpr int kSimplePanels = 19;
constexpr SHORT kPanelBackground = 4;  // 背景
constexpr SHORT kPanelBorder = 18;     // 竖线
constexpr SHORT kPanelFont = 2023;     // 右边小图表格字体
constexpr int kFirstHiddenPanel = 40029, kLastHiddenPanel = 40048;

COLORREF EnvColor(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

// A stock of an exchange's stock or index markets (kind 0 or 14).
bool IsIndexLike(const StockInfo* stock) {
    if (!stock) return false;
    const WORD market = stock->m_code.m_wMarket;
    const int kind = market & 0x000F;
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}
}  // namespace

CLvl2Simple* CLvl2Simple::MakeOnFrame(CFrameWnd* frame, CViewCutPage* page) {
    return static_cast<CLvl2Simple*>(Made(new CLvl2Simple, frame, page));
}

BOOL CLvl2Simple::CreateHostedPage() {
    auto* view = new CViewRight;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPageId, nullptr)) return FALSE;
    m_hView = view->GetSafeHwnd();
    view->InitWithPanel(kSimplePanels);
    // The panels take the ticks first: a stock of another class than the
    // strip's refits the strip, and the bar's own tabs come after that.
    view->SelectPanel(kTicksPanel);
    FillTabs();
    return TRUE;
}

void CLvl2Simple::FillTabs() {
    CViewRight* view = GetView();
    CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
    if (!tabs) return;
    // A strip that still holds the bar's tabs keeps them and the tab shown.
    if (tabs->FindTabById(kTicksPanel) >= 0 && tabs->FindTabById(kDragonTigerPanel) >= 0 &&
        tabs->FindTabById(kDetailPanel) < 0)
        return;
    // An empty list adds nothing: the strip only takes the page as its host.
    const std::vector<int> none;
    tabs->BuildTabs(view, &none);
    tabs->AddTab("逐", kTicksPanel, -1);
    tabs->AddTab("龙", kDragonTigerPanel, -1);
    tabs->RemoveTab(kDetailPanel);
    view->SelectPanel(kTicksPanel);
    // The page shows the strip only under its bottom panels; the bar's two
    // tabs always show.
    view->ShowRightTabStrip(TRUE);
}

void CLvl2Simple::OnMarketChanged(int marketType) {
    if (!marketType && !ShownMarket(marketType)) return;
    const WORD marketClass = RightBarWidths::ClassOf(marketType);
    if (marketClass == m_lastMarketClass) return;
    m_lastMarketClass = marketClass;
    // The hosted strip was fitted to the new class: the bar's tabs again.
    FillTabs();
    const CSize size = GetClassSize(marketClass);
    if (size == m_sizeDefault) return;
    m_sizeSaved = m_sizeDefault;
    m_sizeDefault = size;
    m_barHeight = GetSizeAcross();
    LayoutContent();
    if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout(TRUE);
}

void CLvl2Simple::ShowBar(int mode) {
    CDlgToolBarBase::ShowBar(mode);
    // The option says the bar is closed.
    SetOpenOption(!IsBarOpen());
}

void CLvl2Simple::UpdateDockSide(int show, int pageType, const StockInfo* stock) {
    CViewRight* view = GetView();
    if (show == 2) {
        CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
        if (!tabs) return;
        tabs->SetPageKind(IsIndexLike(stock) ? 1 : 0, pageType, stock ? stock->m_code.m_wMarket : WORD{0x1000});
        FillTabs();
        return;
    }
    CDlgToolBarBase::UpdateDockSide(show, pageType, stock);
    const bool chartKind = pageType == 3 || pageType == 4 || pageType == 15;
    if (chartKind && show) {
        SetOpenOption(true);
    } else if (chartKind || pageType == 8) {
        CEnvironment* env = GetEnvironment();
        SetOpenOption(env && env->TestOptionMask(kFollowsPage, 0));
    } else if (view) {
        for (int panel = kFirstHiddenPanel; panel <= kLastHiddenPanel; ++panel) {
            CWnd* window = view->GetPanelWindow(panel);
            if (!window) break;
            window->ShowWindow(SW_HIDE);
        }
    }
}

BOOL CLvl2Simple::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    const COLORREF background = EnvColor(kPanelBackground, RGB(0, 0, 0));
    if (GetBarStyle() & CBRS_FLOATING) {
        pDC->FillSolidRect(&client, background);
    } else {
        // The corner under the hosted page's tab strip: one pixel wide, as
        // high as a line of the panel font plus 8.
        CEnvironment* env = GetEnvironment();
        CEnvValueItem* item = env ? env->FindFontItem(kPanelFont) : nullptr;
        CFont* old = item && item->font ? pDC->SelectObject(item->font.get()) : nullptr;
        const int height = pDC->GetTextExtent(CString("A")).cy + 8;
        if (old) pDC->SelectObject(old);
        pDC->FillSolidRect(CRect(client.right - 1, client.bottom - height, client.right, client.bottom), background);
    }
    CPen pen(PS_SOLID, 1, EnvColor(kPanelBorder, RGB(128, 0, 0)));
    CPen* oldPen = pDC->SelectObject(&pen);
    const DWORD side = GetSide();
    if (side == kSideLeft) {
        pDC->MoveTo(client.right - 1, client.top);
        pDC->LineTo(client.right - 1, client.bottom);
    } else if (side == kSideTop) {
        pDC->MoveTo(client.left, client.bottom - 1);
        pDC->LineTo(client.right, client.bottom - 1);
    } else if (side == kSideRight) {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.left, client.bottom);
    } else if (side == kSideBottom) {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.right, client.top);
    }
    pDC->SelectObject(oldPen);
    return TRUE;
}
