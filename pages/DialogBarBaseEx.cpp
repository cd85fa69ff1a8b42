/*
 * Hosts a tabbed information page inside a dockable bar and passes stocks, requests and data
 * messages on to it. OnCreate makes the page, fills its tabs and lays it out; later calls reach it
 * through GetHostedView, which looks it up from the stored window handle each time. A missing page
 * is therefore a normal state, and the forwarding methods do nothing or give an empty result. The
 * bar paints a background and an outline, of which the page leaves a one-pixel strip visible on
 * the side facing the frame.
 */
#include "pages/DialogBarBaseEx.h"

#include <cstdlib>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/SystemUtils.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/info/NuvSplitViewInfo.h"
#include "pages/info/ViewInfo.h"
#include "platform/GdiObjects.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "app/ui/ProgramGlobals.h"

IMPLEMENT_DYNAMIC(CDialogBarBaseEx, CDlgToolBarBase)

namespace {

constexpr UINT kEmptyTemplate = 103;
constexpr SHORT kVerticalLineColor = 18;  // 竖线
constexpr SHORT kInfoBrowseFont = 2009;   // 资讯浏览
constexpr const char* kTabSection = "InfoTabPage";
constexpr LONG kInfoPageKind = 80;
constexpr LONG kInfoMinesPage = 101, kClassifiedPage = 96, kBrowserPage = 28490;
constexpr int kInfoMinesCommand = 29875;

COLORREF EnvColor(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

// The parameters are zeroed before being filled, so without a stock the code stays empty. The page
// number goes into m_lKind, while m_lId is the same for every tab.
InfoTabDescriptor MakeDescriptor(const char* name, LONG page, int command, const StockInfo* stock) {
    InfoTabDescriptor d;
    d.name = name;
    d.param.Zero();
    d.param.m_lId = kInfoPageKind;
    d.param.m_lKind = page;
    if (stock) d.param.m_code = stock->m_code;
    d.commandId = command;
    d.viewClass = RUNTIME_CLASS(CViewInfo);
    return d;
}

}  // namespace

CDialogBarBaseEx::CDialogBarBaseEx() {
    m_sizeDefault = CSize(kDefaultSize, kDefaultSize);
    m_sizeSaved = m_sizeDefault;
}

// On success the bar belongs to its window and the caller must not delete it.
CDialogBarBaseEx* CDialogBarBaseEx::MakeOnFrame(CFrameWnd* frame) {
    auto* bar = new CDialogBarBaseEx;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kEmptyTemplate, kCreateStyle, kBarId)) {
        delete bar;
        return nullptr;
    }
    return bar;
}

void CDialogBarBaseEx::PostNcDestroy() { CDlgToolBarBase::PostNcDestroy(); }

// Keeping a handle instead of a pointer means a page that has deleted itself is never touched. The
// cast also guards against the handle value having been reused by another window.
CNuvSplitViewInfo* CDialogBarBaseEx::GetHostedView() const {
    return ::IsWindow(m_hView) ? dynamic_cast<CNuvSplitViewInfo*>(CWnd::FromHandlePermanent(m_hView)) : nullptr;
}

int CDialogBarBaseEx::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDlgToolBarBase::OnCreate(lpcs) == -1) return -1;
    // The view deletes itself when its window goes, also when it fails.
    auto* view = new CNuvSplitViewInfo;
    // If the page cannot be made, the bar still opens, only empty. The starting rectangle lies
    // outside the client area, so nothing shows until LayoutContent moves the page.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(-800, -600, 0, 0), this, 0, nullptr)) return 0;
    // Must be set before AddTabs, which finds the page through this handle.
    m_hView = view->GetSafeHwnd();
    const StockInfo* stock = nullptr;
    if (CPageHostFrame* frame = GetActivePageHost()) {
        auto* owner = dynamic_cast<CViewCutPage*>(frame->GetActiveCutPage());
        view->SetOwnerView(owner);
        stock = owner ? GetHostCurrentStock(owner) : nullptr;
    }
    AddTabs(stock);
    // Sets the font and gives the page its first real position; both arguments are ignored.
    OnRefreshSettings(0, 0);
    return 0;
}

void CDialogBarBaseEx::AddTabs(const StockInfo* stock) {
    CNuvSplitViewInfo* view = GetHostedView();
    if (!view) return;
    InfoTabDescriptor mines = MakeDescriptor("信息地雷", kInfoMinesPage, kInfoMinesCommand, stock);
    CViewCutPage* first = view->AddInfoView(&mines, TRUE);
    InfoTabDescriptor classified = MakeDescriptor("分类资料", kClassifiedPage, -1, stock);
    view->AddInfoView(&classified, FALSE);
    const CString profile = GetMainProfilePath();
    // The keys are not used. "News;3;address" makes a tab, while "News" and "News;2;address" are
    // skipped; "News;3" makes a tab with an empty address.
    for (const auto& [key, value] : GetProfileSectionPairs(kTabSection, profile.GetString())) {
        if (value.IsEmpty()) continue;
        std::vector<CString> parts;
        if (SplitText(value.GetString(), ";", parts) < 2 || std::atoi(parts[1].GetString()) != 3) continue;
        InfoTabDescriptor web = MakeDescriptor(parts[0].GetString(), kBrowserPage, -1, stock);
        if (parts.size() > 2) web.address = parts[2];
        auto* page = dynamic_cast<CViewInfo*>(view->AddInfoView(&web, FALSE));
        if (!page) continue;
        page->SetBrowseFlag(0);
        page->SetDefaultUrl(web.address.GetString());
    }
    if (first) first->Invalidate(FALSE);
}

// A null stock is ignored, so the page keeps showing what it had.
void CDialogBarBaseEx::SetStock(const StockInfo* stock, void*) {
    if (CNuvSplitViewInfo* view = GetHostedView(); view && stock) view->ShowStockRecord(stock, 0);
}

RequestPacket CDialogBarBaseEx::QueryHostedView(int serial, RequestStockList& codes, RequestPacketList& packets) {
    CNuvSplitViewInfo* view = GetHostedView();
    return view ? view->BuildRequests(serial, codes, packets) : RequestPacket{};
}

// The page frees itself when its window is destroyed, so there is no delete here. A second call
// finds no page and does nothing.
void CDialogBarBaseEx::ReleaseContent() {
    if (CNuvSplitViewInfo* view = GetHostedView()) view->DestroyWindow();
    m_hView = nullptr;
}

void CDialogBarBaseEx::LayoutContent() {
    CNuvSplitViewInfo* view = GetHostedView();
    if (!view) return;
    CRect content;
    GetClientRect(&content);
    GetSizingRect(content, 0, kContentArea);
    view->MoveWindow(&content, TRUE);
}

LRESULT CDialogBarBaseEx::OnRefreshSettings(WPARAM, LPARAM) {
    CEnvironment* env = GetEnvironment();
    // The font stays owned by the environment item and is only lent to the window, so it must live
    // as long as the bar uses it. The layout below runs even when no font is found.
    if (CEnvValueItem* item = env ? env->FindFontItem(kInfoBrowseFont) : nullptr; item && item->font)
        SetFont(item->font.get(), TRUE);
    LayoutContent();
    return 0;
}

UINT CDialogBarBaseEx::GetSizingRect(CRect& rect, int thickness, int mode) {
    if (mode == kSizingEdge) return CDlgToolBarBase::GetSizingRect(rect, thickness, mode);
    // With a thickness of 12, a rectangle from (0, 0) to (300, 200) becomes (288, 0) to (300, 12).
    if (mode == kMenuBox) {
        rect.left = rect.right - thickness;
        rect.bottom = rect.top + thickness;
        return 0;
    }
    if (mode == kContentArea) {
        // The pixel comes off the edge facing the frame: a bar docked at the bottom loses its top
        // row, which leaves the outline visible there.
        const DWORD side = GetSide();
        if (side == kSideBottom) rect.top += 1;
        else if (side == kSideTop) rect.bottom -= 1;
        else if (side == kSideLeft) rect.right -= 1;
        else if (side == kSideRight) rect.left += 1;
    }
    return 0;
}

BOOL CDialogBarBaseEx::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    if (client.Height() > 1) {
        CPen pen(PS_SOLID, 1, EnvColor(kVerticalLineColor, RGB(128, 0, 0)));
        CPen* old = pDC->SelectObject(&pen);
        // Right and bottom lie just outside the client area, hence the -1. LineTo leaves out its
        // end point, but each next line starts there, so the outline closes.
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.right - 1, client.top);
        pDC->LineTo(client.right - 1, client.bottom - 1);
        pDC->LineTo(client.left, client.bottom - 1);
        pDC->LineTo(client.left, client.top);
        // The old pen goes back first, because the local pen is destroyed at the end of this block
        // while it must not be selected.
        pDC->SelectObject(old);
    }
    return TRUE;
}

LRESULT CDialogBarBaseEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) {
        // SendMessage returns only after the page has handled the data, so whatever lParam refers
        // to need not outlive this call. The message stops here even when there is no page.
        if (CNuvSplitViewInfo* view = GetHostedView()) view->SendMessage(message, wParam, lParam);
        return 0;
    }
    return CDlgToolBarBase::WindowProc(message, wParam, lParam);
}
