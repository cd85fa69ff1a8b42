/*
 * Turns window messages into calls of virtual methods that a derived host can replace, all working
 * on one owned grid. Creation asks for the grid, and SetStock asks again while there is none;
 * AdoptGrid puts a new window in place of the old one. DestroyGrid is reached from OnDestroy,
 * AdoptGrid and the destructor, so it has to cope with a grid that is already gone.
 */
#include "chart/panels/DefRightBase.h"

#include <cstring>

#include "app/ParentNotifyRecord.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CDefRightBase, CWnd)

namespace {
// Relies on left, up, right and down having consecutive key codes in that order.
bool IsArrowKey(UINT key) { return key >= VK_LEFT && key <= VK_DOWN; }
}  // namespace

// In a destructor the virtual call resolves to this class's DestroyGrid; an override in a derived
// host no longer runs here.
CDefRightBase::~CDefRightBase() { DestroyGrid(); }

BOOL CDefRightBase::CreatePane(CWnd* parent, const RECT& rect, UINT id) {
    return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

void CDefRightBase::DestroyGrid() {
    if (!m_pGrid) return;
    // The window may already be gone while the object remains, so the handle is tested before it
    // is destroyed; the object is deleted after its window.
    if (::IsWindow(m_pGrid->GetSafeHwnd())) m_pGrid->DestroyWindow();
    m_pGrid.reset();
}

CWnd* CDefRightBase::AdoptGrid(std::unique_ptr<CWnd> grid) {
    DestroyGrid();
    m_pGrid = std::move(grid);
    return m_pGrid.get();
}

void CDefRightBase::SetStock(const StockInfo* stock) {
    // Only the code is compared: a record with the same code but other figures does not replace
    // the stored copy. Null keeps the current stock and still lets the grid be made.
    if (stock && (!m_bHasStock || std::memcmp(&stock->m_code, &m_stock.m_code, sizeof(StockCode)) != 0)) {
        m_stock = *stock;
        m_bHasStock = true;
    }
    if (!m_pGrid) CreateGrid();
}

void CDefRightBase::OnPanelCommand(int panelId, const StockInfo* stock) {
    if (panelId < kFirstHostPanel || panelId > kLastHostPanel || !stock) return;
    SetStock(stock);
}

void CDefRightBase::LayoutGrid(const CRect& rect) {
    if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
    CRect place = rect;
    // Only the top moves, so the grid gets shorter: a client area from 0 to 300 gives a grid from
    // 2 to 300.
    place.top += kGridTopGap;
    m_pGrid->MoveWindow(&place, TRUE);
}

LRESULT CDefRightBase::OnParentMessage(WPARAM wParam, LPARAM lParam) {
    // wParam must be the grid's own handle before lParam is read as a key record, because other
    // uses of this message pass a different record there.
    if (!m_pGrid || !lParam || !m_pGrid->GetSafeHwnd() || wParam != reinterpret_cast<WPARAM>(m_pGrid->GetSafeHwnd()))
        return 0;
    const auto* record = reinterpret_cast<const ParentNotifyRecord*>(lParam);
    const UINT key = static_cast<UINT>(record->key);
    if (IsArrowKey(key)) return 0;
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) return 0;
    page->PageWindow()->SendMessage(WM_KEYDOWN, key, 0);
    return 1;
}

void CDefRightBase::OnHostKeyDown(UINT key, UINT repeat, UINT flags) {
    // Plus and minus are not consumed here: after the parent has had them they still reach the
    // default handling below.
    if (key == VK_ADD || key == VK_SUBTRACT)
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, 0);
    if ((key == VK_UP || key == VK_DOWN) && m_pGrid && m_pGrid->GetSafeHwnd() && m_pGrid->IsWindowVisible() &&
        StepGridRow(key))
        return;
    CWnd::OnKeyDown(key, repeat, flags);
}

void CDefRightBase::OnHostDoubleClick(UINT flags, CPoint point) {
    if (CWnd* parent = GetParent()) {
        CPoint at = point;
        // The copy is mapped to the parent's coordinates; the default handler below still needs
        // the point in the host's own.
        MapWindowPoints(parent, &at, 1);
        parent->SendMessage(WM_LBUTTONDBLCLK, flags, MAKELPARAM(at.x, at.y));
    }
    CWnd::OnLButtonDblClk(flags, point);
}

CPageHostView* CDefRightBase::FindParentPage() {
    if (!GetSafeHwnd()) return nullptr;
    for (CWnd* window = GetParent(); window; window = window->GetParent())
        if (auto* page = dynamic_cast<CPageHostView*>(window)) return page;
    return nullptr;
}

CPageHostFrame* CDefRightBase::FindParentChildFrame() {
    if (!GetSafeHwnd()) return nullptr;
    for (CWnd* window = GetParent(); window; window = window->GetParent())
        if (auto* frame = dynamic_cast<CPageHostFrame*>(window)) return frame;
    return nullptr;
}

int CDefRightBase::ActivatePage(CWnd* view) {
    CPageHostFrame* frame = FindParentChildFrame();
    if (!frame) return 0;
    frame->SwitchActiveView(view);
    return 1;
}

// ---- messages ----

int CDefRightBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CreateGrid();
    return 0;
}

void CDefRightBase::OnDestroy() {
    // The grid goes first, while the host's window still exists.
    DestroyGrid();
    CWnd::OnDestroy();
}

void CDefRightBase::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    LayoutGrid(client);
}

void CDefRightBase::OnContextMenu(CWnd* pWnd, CPoint pos) { OnHostContextMenu(pWnd, pos); }

// Reporting the background as erased leaves all background drawing to OnPaint, which avoids a
// flash between the two.
BOOL CDefRightBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CDefRightBase::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawHostBackground(&dc, client);
}

void CDefRightBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { OnHostKeyDown(nChar, nRepCnt, nFlags); }

void CDefRightBase::OnLButtonDblClk(UINT nFlags, CPoint point) { OnHostDoubleClick(nFlags, point); }

LRESULT CDefRightBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // While g_uMsgParent is 0 it would equal WM_NULL; the first test leaves that message to the
    // default handling.
    if (message != 0 && message == g_uMsgParent) return OnParentMessage(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
