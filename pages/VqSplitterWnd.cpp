/*
 * Paints the bars between panes, passes keyboard input on to the pages inside them and moves the
 * selection from pane to pane, with the pane mode deciding which of this applies. Keys arrive in
 * two ways. Those sent to the splitter itself go first to the active page in modes 3 to 5; those a
 * child offers through the registered message reach OnParentMsg, which moves to a neighbour pane
 * or hands the offer to the splitter's parent. PageFrames() holds the active frame, page and
 * selection, while colours and bar width come from the environment's colour items. On destruction
 * the pages give up their objects before the base class runs its own teardown.
 */
#include "pages/VqSplitterWnd.h"

#include <algorithm>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/ui/LayoutDesign.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "grid/reports/PaneFocusTarget.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNCREATE(CVqSplitterWnd, CSplitterWnd)

namespace {

// The split bars of a page being designed: a yellow no scheme gives them.
constexpr COLORREF kDesignBarColor = RGB(255, 204, 0);

// Null without an environment or without such an item, so callers need a fallback of their own.
CLineAttr* ColorItem(SHORT id) {
    CEnvironment* env = GetEnvironment();
    return env ? env->FindColorItem(id) : nullptr;
}

COLORREF ColorOf(SHORT id, COLORREF fallback) {
    const CLineAttr* item = ColorItem(id);
    return item ? item->GetColor() : fallback;
}

}  // namespace

// Windows gives every caller that registers this string the same number, so child and splitter
// agree on it without a shared constant. The static keeps the number after the first call.
UINT ParentKeyMessage() {
    static const UINT message = RegisterWindowMessage("NUV_PARENT_MSG");
    return message;
}

// m_pBarColor points into the colour item rather than copying it, so a later change of the item's
// colour shows at the next paint. The item has to outlive the splitter; without one the pointer
// stays null and painting falls back.
CVqSplitterWnd::CVqSplitterWnd() {
    m_cxSplitter = m_cySplitter = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 1;
    m_cxBorder = m_cyBorder = 0;
    if (CLineAttr* item = ColorItem(kColorSplitterBar)) m_pBarColor = &item->color;
}

// A null barColor keeps the pointer already held. In mode 5 a stored width of 0 is written back to
// the item as 1, and bars and gaps all become 1; a stored 3 makes them all 3. Without the item the
// width is 1.
void CVqSplitterWnd::SetPaneMode(int mode, const COLORREF* barColor) {
    m_nPaneMode = mode;
    if (barColor) m_pBarColor = barColor;
    if (mode == 5) {
        int width = 1;
        if (CLineAttr* item = ColorItem(kColorSplitterBar)) {
            if (item->width <= 0) item->width = 1;
            width = item->width;
        }
        m_cxSplitter = m_cySplitter = m_cxSplitterGap = m_cySplitterGap = width;
    }
    if (m_hWnd) Invalidate();
}

BOOL CVqSplitterWnd::LayoutPanes(BOOL) {
    if (m_nPaneMode == 5) return FALSE;
    RecalcLayout();
    return TRUE;
}

// With no active frame there is no page to forbid resizing, so dragging is allowed.
BOOL CVqSplitterWnd::IsDragAllowed() const {
    IPageFrames& frames = PageFrames();
    return !frames.ActiveFrame() || frames.IsPageResizable();
}

// Lists the cells in reading order for 'R' and 'L', column by column for 'B' and 'T', and turns
// the list round for 'L' and 'T'. In a 2 x 2 splitter 'R' walks (0,0), (0,1), (1,0), (1,1) and 'B'
// walks (0,0), (1,0), (0,1), (1,1), so from (0,1) 'R' gives (1,0) and 'B' gives (1,1). A splitter
// with one cell returns that cell itself.
CWnd* CVqSplitterWnd::FindNeighbourPane(CWnd* current, char direction) const {
    if (!current || m_nRows < 1 || m_nCols < 1) return nullptr;
    if (direction != 'R' && direction != 'B' && direction != 'L' && direction != 'T') return nullptr;
    std::vector<CWnd*> walk;
    const bool byColumns = direction == 'B' || direction == 'T';
    const int outer = byColumns ? m_nCols : m_nRows, inner = byColumns ? m_nRows : m_nCols;
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j) walk.push_back(byColumns ? GetPane(j, i) : GetPane(i, j));
    if (direction == 'L' || direction == 'T') std::reverse(walk.begin(), walk.end());
    auto it = std::find(walk.begin(), walk.end(), current);
    if (it != walk.end() && it + 1 != walk.end()) return *(it + 1);
    // Past the end, or not found: wrap to the first or the last cell.
    return (direction == 'R' || direction == 'B') ? GetPane(0, 0) : GetPane(m_nRows - 1, m_nCols - 1);
}

// A splitter finds its panes by child id, so the id is what puts the new window in the cell. The
// old pane is neither hidden, destroyed nor renumbered here; that is left to the caller.
BOOL CVqSplitterWnd::ReplacePane(CWnd* oldPane, CWnd* newWindow) {
    int row = 0, col = 0;
    if (!oldPane || !newWindow || !IsChildPane(oldPane, &row, &col)) return FALSE;
    newWindow->SetParent(this);
    newWindow->SetDlgCtrlID(IdFromRowCol(row, col));
    return TRUE;
}

void CVqSplitterWnd::RedrawSplitter() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

BOOL CVqSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                                CCreateContext* pContext) {
    return CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext);
}

void CVqSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // A null DC is a request to repaint the bar later, not to draw now. RDW_NOCHILDREN keeps the
    // panes out of that repaint.
    if (!pDC) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    const COLORREF frame = ColorOf(kColorBackground, RGB(0, 0, 0));
    COLORREF fill = ColorOf(kColorSplitterBar, RGB(128, 0, 0));
    // In mode 4 a gap of exactly 3 paints the bar in the background colour; any other gap uses the
    // colour given to SetPaneMode, or the scheme's bar colour while that pointer is null.
    if (m_nPaneMode == 4) fill = m_cxSplitterGap == 3 ? frame : (m_pBarColor ? *m_pBarColor : fill);
    // The page being designed shows it: its bars between the units turn
    // the design colour until design mode ends.
    const bool designed = GetSafeHwnd() && LayoutDesignFrame() && IsLayoutDesignedIn(GetSafeHwnd());
    if (designed) fill = kDesignBarColor;
    CBrush frameBrush(designed ? kDesignBarColor : frame);
    switch (nType) {
    case splitBox:
    case splitBar:
        pDC->FrameRect(&rect, &frameBrush);
        pDC->FillSolidRect(&rect, fill);
        break;
    case splitBorder: {
        // FrameRect draws a line one pixel wide, so two nested frames make a border of two pixels.
        CRect inner = rect;
        pDC->FrameRect(&inner, &frameBrush);
        inner.DeflateRect(1, 1);
        pDC->FrameRect(&inner, &frameBrush);
        break;
    }
    case splitIntersection: pDC->FillSolidRect(&rect, fill); break;
    }
}

void CVqSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.Width(), inside.Height());
    // The crossings of row and column bars are painted as intersections.
    for (int row = 0; row + 1 < m_nRows; ++row) {
        // A crossing takes its left and right from the column bar and its top and bottom from the
        // row bar: a column bar at x 100 to 103 and a row bar at y 50 to 53 cross in the square
        // from (100,50) to (103,53). It is painted after the bars so that it lies on top of both.
        const CRect rowBar = BarRect(kHitRowBar + row);
        for (int col = 0; col + 1 < m_nCols; ++col) {
            const CRect colBar = BarRect(kHitColBar + col);
            CRect cross(colBar.left, rowBar.top, colBar.right, rowBar.bottom);
            // Bars can reach past the inside area; the clipped rectangle is empty when nothing of
            // the crossing is visible.
            cross.IntersectRect(&cross, &inside);
            if (!cross.IsRectEmpty()) OnDrawSplitter(&dc, splitIntersection, cross);
        }
    }
}

// Goes past CSplitterWnd to CWnd, because the splitter's own handler would recalculate the layout
// in every mode, mode 5 included. A minimized or empty window keeps its pane sizes.
void CVqSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) LayoutPanes(FALSE);
    CWnd::OnSize(nType, cx, cy);
}

// The page is activated before it gets the message, so its handler runs as the active view. The
// false result lets each caller go on with its own handling of the key.
bool CVqSplitterWnd::SendToActivePage(UINT message, WPARAM wParam) {
    IPageFrames& frames = PageFrames();
    CWnd* page = frames.ActiveFrame() ? frames.ActivePageView() : nullptr;
    if (!page || !::IsWindow(page->GetSafeHwnd())) return false;
    frames.ActivatePage(page);
    page->SendMessage(message, wParam, static_cast<LPARAM>(0xFFFF0000u));
    return true;
}

// The active page has first claim on the key in modes 3 to 5; the handling below is for the other
// modes, or for when no page window exists.
void CVqSplitterWnd::OnKeyDown(UINT nChar, UINT, UINT) {
    if (RoutesKeysToPages() && SendToActivePage(WM_KEYDOWN, nChar)) return;
    IPageFrames& frames = PageFrames();
    if (nChar == VK_ESCAPE) {
        if (CWnd* frame = frames.ActiveFrame()) frame->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0xFFFF0000u);
        return;
    }
    if (nChar == VK_RETURN) {
        ::SetCursorPos(0, 0);
        ReleaseCapture();
        // Looks for the last row and column that still have a size, so a collapsed pane is not
        // activated. With column widths 300 and 0, lastCol stays 0. If every row or column is
        // collapsed, the active pane does not change.
        int lastRow = -1, lastCol = -1;
        for (int row = 0; row < m_nRows; ++row)
            if (m_rowInfo[static_cast<size_t>(row)].nCurSize > 0) lastRow = row;
        for (int col = 0; col < m_nCols; ++col)
            if (m_colInfo[static_cast<size_t>(col)].nCurSize > 0) lastCol = col;
        if (lastRow >= 0 && lastCol >= 0) SetActivePane(lastRow, lastCol);
        return;
    }
    // Keypad digits (and the letter codes that the keyboard wizard takes
    // the same way) go to the frame's active view.
    const bool digit = nChar >= 0x60 && nChar <= 0x69;
    // 0x82 to 0x9B is a run of 26 codes, as many as there are letters.
    const bool letter = nChar >= 0x82 && nChar <= 0x9B;
    if (digit || letter) {
        auto* frame = dynamic_cast<CFrameWnd*>(frames.ActiveFrame());
        if (CView* view = frame ? frame->GetActiveView() : nullptr) view->SendMessage(WM_KEYDOWN, nChar, 0);
    }
}

void CVqSplitterWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (RoutesKeysToPages() && SendToActivePage(WM_CHAR, nChar)) return;
    CSplitterWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CVqSplitterWnd::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (RoutesKeysToPages() && SendToActivePage(WM_SYSCHAR, nChar)) return;
    CSplitterWnd::OnSysChar(nChar, nRepCnt, nFlags);
}

void CVqSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!IsDragAllowed()) return;
    CSplitterWnd::OnMouseMove(nFlags, point);
}

void CVqSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!IsDragAllowed()) return;
    CSplitterWnd::OnLButtonDown(nFlags, point);
}

// The base class has to end the drag first, since the column sizes read below are its result.
// UpdateSplitRatio does nothing in this class and is there for derived splitters.
void CVqSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!IsDragAllowed()) return;
    CSplitterWnd::OnLButtonUp(nFlags, point);
    UpdateSplitRatio(CRect());
    // More than one column is required before m_colInfo[1] may be read. A column 1 dragged down to
    // size 0 clears the option bit, any other size sets it.
    if (m_nPaneMode == 4 && m_nCols > 1) {
        if (CEnvironment* env = GetEnvironment()) {
            if (m_colInfo[1].nCurSize > 0) env->SetOptionMask(0x80, 0);
            else env->ClearOptionMask(0x80, 0);
        }
    }
}

void CVqSplitterWnd::OnKillFocus(CWnd* pNewWnd) {
    CSplitterWnd::OnKillFocus(pNewWnd);
    if (m_nPaneMode == 2) Invalidate();
}

void CVqSplitterWnd::OnDestroy() {
    // Page views give up their chart objects; the library destroys them
    // with the splitter. Other pane windows are destroyed here.
    std::vector<CWnd*> others;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (auto* page = dynamic_cast<CViewCutPage*>(child); page && RoutesKeysToPages())
            page->ReleasePageObjects();
        else if (!dynamic_cast<CViewCutPage*>(child))
            others.push_back(child);
    }
    for (CWnd* other : others) other->DestroyWindow();
    CSplitterWnd::OnDestroy();
}

BOOL CVqSplitterWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The message number is known only at run time, so it is compared here before the ordinary
    // dispatch.
    if (message == ParentKeyMessage()) {
        const LRESULT result = OnParentMsg(wParam, lParam);
        if (pResult) *pResult = result;
        return TRUE;
    }
    return CSplitterWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CVqSplitterWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    CSplitterWnd::OnRButtonDown(nFlags, point);
    if (!RoutesKeysToPages()) return;
    CWnd* pane = PageFrames().SelectedPane();
    // The selection may be a pane inside a split view; one step up to the parent covers that case,
    // and deeper nesting is not searched.
    if (pane && !dynamic_cast<CVqSplitViewBase*>(pane)) pane = pane->GetParent();
    auto* split = dynamic_cast<CVqSplitViewBase*>(pane);
    if (!split || !::IsWindow(split->GetSafeHwnd())) return;
    CPoint screen;
    ::GetCursorPos(&screen);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    split->BuildBlockContextMenu(nFlags, screen);
}

// Returns 1 when the selection moved and 0 when it could not; an offer this splitter does not
// handle gets the parent's answer. lParam points to the caller's MSG and is used only during the
// call.
LRESULT CVqSplitterWnd::OnParentMsg(WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    CWnd* parent = GetParent();
    if (!msg || !parent) return 0;
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool moveKey = key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
    auto* offering = reinterpret_cast<CWnd*>(wParam);
    const bool fromPage = dynamic_cast<CViewCutPage*>(offering) != nullptr;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // A page uses the plain arrow keys itself, so from a page only Tab, or an arrow with Shift,
    // moves between panes. Left offered by a page goes to the parent window, Shift+Left moves
    // here, and Left from any other child moves without Shift.
    if (msg->message != WM_KEYDOWN || !moveKey || (fromPage && key != VK_TAB && !shift))
        return parent->SendMessage(ParentKeyMessage(), wParam, lParam);

    IPageFrames& frames = PageFrames();
    CWnd* selected = frames.ActiveFrame() ? frames.SelectedPane() : nullptr;
    if (!selected) return 0;
    char direction = 'R';
    switch (key) {
    case VK_TAB: direction = shift ? 'L' : 'R'; break;
    case VK_LEFT: direction = 'L'; break;
    case VK_UP: direction = 'T'; break;
    case VK_RIGHT: direction = 'R'; break;
    default: direction = 'B'; break;
    }
    CWnd* target = FindNeighbourPane(selected, direction);
    // In a splitter with a single cell the walk wraps to the selected pane itself, which counts as
    // no move.
    if (!target || target == selected) return 0;
    if (fromPage) {
        selected->Invalidate();
        target->Invalidate();
        frames.ActivatePage(target);
        return 1;
    }
    // Grid tables take the selection over between panes; Up and Down move
    // only into a grid that accepts the move.
    auto* grid = dynamic_cast<IPaneFocusTarget*>(target);
    // For Up and Down the grid is asked before the selection changes, so a refusal leaves
    // everything as it was. The other keys select the pane first and then tell a grid with key 0,
    // whose answer is not used.
    if (key == VK_UP || key == VK_DOWN) {
        if (!grid || !grid->MoveFocusFrom(selected, key)) return 0;
        frames.SelectPane(target);
        return 1;
    }
    frames.SelectPane(target);
    if (grid) grid->MoveFocusFrom(selected, 0);
    return 1;
}
