/*
 * Hosts a right-panel page inside a docking bar and remembers the bar's size by market class. Made
 * creates the window, which runs OnCreate and through it the virtual CreateHostedPage, so the page
 * exists before Made adds it as a pane. The page is kept as a window handle and looked up again
 * through GetView, because the view deletes itself with its window. Layout records the current
 * size in m_sizes, and PostNcDestroy has the table written to the profile.
 */
#include "frames/Lvl2Right.h"

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "chart/framework/VqDrawObj.h"
#include "data/StockInfo.h"
#include "pages/ViewRight.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CLvl2Right, CDlgToolBarBase)

namespace {
constexpr UINT kEmptyTemplate = 103;
constexpr int kLevel2Panels = 18;
}  // namespace

CLvl2Right::CLvl2Right() {
    m_sizes.Load(GetMainProfilePath().GetString());
    m_sizeDefault = CSize(kDefaultWidth, kDefaultHeight);
    m_sizeSaved = m_sizeDefault;
}

CLvl2Right::~CLvl2Right() = default;

CLvl2Right* CLvl2Right::MakeOnFrame(CFrameWnd* frame, CViewCutPage* page) {
    return Made(new CLvl2Right, frame, page);
}

// Takes a constructed bar so that CLvl2Simple can pass its own object and still share these steps;
// the object's type decides which CreateHostedPage runs.
CLvl2Right* CLvl2Right::Made(CLvl2Right* bar, CFrameWnd* frame, CViewCutPage* page) {
    // A failed creation has destroyed the window already: the bar goes
    // with its window only once it stands.
    bar->m_bAutoDelete = false;
    if (!bar->Create(frame, kEmptyTemplate, kCreateStyle, static_cast<UINT>(-1))) {
        delete bar;
        return nullptr;
    }
    bar->m_bAutoDelete = true;
    if (page) page->AddChildPane(bar->GetView());
    // Shown from the start; the frame places it with its next layout.
    bar->ShowWindow(SW_SHOWNA);
    return bar;
}

int CLvl2Right::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDlgToolBarBase::OnCreate(lpcs) == -1) return -1;
    // Returning -1 makes the window creation fail, so Create returns false in Made and the bar is
    // deleted there.
    return CreateHostedPage() ? 0 : -1;
}

BOOL CLvl2Right::CreateHostedPage() {
    // The view deletes itself when its window goes, also when it fails.
    auto* view = new CViewRight;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPageId, nullptr)) return FALSE;
    // Stored before the set-up, so that GetView already finds the page if the set-up leads back
    // into the bar.
    m_hView = view->GetSafeHwnd();
    view->InitWithPanel(kLevel2Panels);
    return TRUE;
}

CViewRight* CLvl2Right::GetView() const {
    // The permanent map holds only windows with a lasting CWnd object, so a destroyed page gives
    // null and not a stale pointer. Callers must test for null.
    return ::IsWindow(m_hView) ? dynamic_cast<CViewRight*>(CWnd::FromHandlePermanent(m_hView)) : nullptr;
}

void CLvl2Right::ReleaseContent() {
    if (CViewRight* view = GetView()) view->DestroyWindow();
    m_hView = nullptr;
}

void CLvl2Right::PostNcDestroy() {
    // Must come before the base call, which may delete the bar when m_bAutoDelete is set; m_sizes
    // would be gone by then.
    SaveSizes();
    CDlgToolBarBase::PostNcDestroy();
}

void CLvl2Right::SaveSizes() const {
    // Before start-up places the main profile its path is a bare name:
    // nothing is written then.
    const CString profile = GetMainProfilePath();
    if (profile.FindOneOf("\\/") < 0 || m_sizes.IsEmpty()) return;
    m_sizes.Save(profile.GetString());
}

// ---- sizes by market class -----------------------------------------------------------------

bool CLvl2Right::ShownMarket(int& marketType) const {
    CViewRight* view = GetView();
    const StockInfo* stock = view && view->m_pPanelObj ? view->m_pPanelObj->GetStockRecord() : nullptr;
    if (!stock) return false;
    marketType = stock->m_code.m_wMarket;
    return true;
}

CSize CLvl2Right::GetClassSize(int marketType) {
    // On success ShownMarket replaces the 0 with the shown stock's market type, so the lookup and
    // the store below use a real market.
    if (!marketType && !ShownMarket(marketType)) return m_sizeDefault;
    if (const CSize* stored = m_sizes.Find(marketType)) return *stored;
    m_sizes.Set(marketType, m_sizeDefault);
    return m_sizeDefault;
}

BOOL CLvl2Right::SetClassSize(int marketType, const CSize& size) {
    if (!marketType && !ShownMarket(marketType)) return FALSE;
    m_sizes.Set(marketType, size);
    return TRUE;
}

// ---- bar operations ------------------------------------------------------------------------

UINT CLvl2Right::GetSizingRect(CRect& rect, int thickness, int mode) {
    if (mode == kSizingEdge) return CDlgToolBarBase::GetSizingRect(rect, thickness, mode);
    if (mode == kCornerSquare) {
        // Only the corner is left: a 226 x 200 rectangle at the origin with thickness 10 becomes
        // (216, 190) to (226, 200).
        rect.left = rect.right - thickness;
        rect.top = rect.bottom - thickness;
    } else if (mode == kContentArea) {
        // One pixel off the edge that faces the main window.
        const DWORD side = GetSide();
        // Docked left, a client area 226 wide leaves the page x from 0 to 225, and the last column
        // stays free.
        if (side == kSideLeft) rect.right -= 1;
        else if (side == kSideTop) rect.bottom -= 1;
        else if (side == kSideRight) rect.left += 1;
        else if (side == kSideBottom) rect.top += 1;
    }
    return 0;
}

void CLvl2Right::LayoutContent() {
    if (CViewRight* view = GetView()) {
        CRect content;
        GetClientRect(&content);
        GetSizingRect(content, 0, kContentArea);
        view->MoveWindow(&content, TRUE);
    }
    if (GetSizeAcross() <= 1) SetOpenOption(false);
    // Type 0 files the size under the shown stock's class; without a stock the call returns FALSE
    // and the table stays unchanged.
    SetClassSize(0, m_sizeDefault);
}

void CLvl2Right::SetOpenOption(bool set) {
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    if (set) env->SetOptionMask(kOpenOption, 0);
    else env->ClearOptionMask(kOpenOption, 0);
}
