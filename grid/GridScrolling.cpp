// Scrolling: the scroll positions kept by the grid's own bars, their ranges,
// the vertical and horizontal scroll handlers, scrolling a cell into view and
// the auto-scroll timer of a drag selection.
#include <algorithm>
#include <utility>

#include "chart/framework/PageHostFrame.h"
#include "controls/SkinScrollBar.h"
#include "grid/GridOwnScrollBars.h"
#include "grid/GridScrollBarSource.h"
#include <utility>

#include "grid/GridPageHold.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/ScrollBar.h"

namespace {

// Position handed to the vertical handler by callers that scroll by lines.
constexpr UINT kLinePosition = 255;

}  // namespace

BOOL CVqGridCtrl::HasVertScrollBar() { return TRUE; }
BOOL CVqGridCtrl::HasHorzScrollBar() { return TRUE; }

// The parent is asked on each call, so no bar pointer has to be kept in step when the grid changes
// its parent. A null result sends the callers here to the grid window's own bar.
CScrollBar* CVqGridCtrl::GetExternalVertScrollBar() {
    auto* source = dynamic_cast<IGridScrollBarSource*>(GetParent());
    return source ? source->GetScrollBarFor(1, this) : nullptr;
}

CScrollBar* CVqGridCtrl::GetExternalHorzScrollBar() {
    auto* source = dynamic_cast<IGridScrollBarSource*>(GetParent());
    return source ? source->GetScrollBarFor(0, this) : nullptr;
}

// Gives range and page only: fMask has no SIF_POS, so the zero in nPos is not a position. When the
// fixed rows and columns leave no room for cells it returns FALSE with range and page at 0.
BOOL CVqGridCtrl::GetVertScrollInfo(SCROLLINFO& info) {
    info = SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    const CRect visible = GetScrollableArea();
    if (visible.IsRectEmpty()) return FALSE;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = m_vertScrollRange;
    info.nPage = static_cast<UINT>(visible.Height());
    return TRUE;
}

// Reads the position from the first source that applies: the parent's bar, the painted own bar
// while its thumb is dragged, then the window's bar. Without a window, or when the query fails,
// the answer is 0, the same as a view at its start. Reading through SCROLLINFO gives the full
// 32-bit value, where a scroll message carries just 16 bits.
int CVqGridCtrl::GetScrollPos32(int bar, BOOL track) {
    // With paged rows the stored vertical position counts pages, not pixels. Plain reads get 0 so
    // that it is not taken for a pixel offset; track reads still pass, because OnPagedVScroll
    // needs the page under the thumb.
    if (bar == SB_VERT && m_pagedRows && !track) return 0;
    const HWND window = GetSafeHwnd();
    if (!window) return 0;
    SCROLLINFO info{sizeof(SCROLLINFO), track ? static_cast<UINT>(SIF_TRACKPOS) : static_cast<UINT>(SIF_POS), 0, 0, 0, 0,
                    0};
    CScrollBar* external = bar == SB_VERT ? GetExternalVertScrollBar() : GetExternalHorzScrollBar();
    // A thumb dragged on the painted own bar holds the track position.
    if (CSkinScrollBarEx* own = external || !track ? nullptr : m_ownBars->Shown(bar);
        own && own->ScrollState().nTrackPos >= 0)
        return own->ScrollState().nTrackPos;
    if (external ? !external->GetScrollInfo(&info, info.fMask) : !::GetScrollInfo(window, bar, &info)) return 0;
    return track ? info.nTrackPos : info.nPos;
}

// The position is not checked here. Windows holds a window bar's position to nMax - nPage + 1, so
// a later read can give less than was passed: with range 0 to 999 and page 300, setting 900 leaves
// 700.
BOOL CVqGridCtrl::SetScrollPos32(int bar, int position, BOOL redraw) {
    const HWND window = GetSafeHwnd();
    if (!window) return FALSE;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
    CScrollBar* external = bar == SB_VERT ? GetExternalVertScrollBar() : GetExternalHorzScrollBar();
    if (external) external->SetScrollInfo(&info, redraw);
    // Pages are counted on the quote-table window's bar alone.
    if (!external || !(bar == SB_VERT && m_pagedRows)) ::SetScrollInfo(window, bar, &info, redraw);
    if (!external) SyncOwnScrollBars();
    return TRUE;
}

void CVqGridCtrl::SyncOwnScrollBars() {
    // ResetScrollBars and UpdateScrollBarsForPages both end up here again, so the flag has to stop
    // the nested call or the two would recurse.
    if (m_syncingOwnBars || !GetSafeHwnd()) return;
    const bool hosted = m_embedded || dynamic_cast<IGridScrollBarSource*>(GetParent()) != nullptr;
    if (!m_ownBars->Sync(*this, hosted)) return;
    // A bar came or went: the cell area changed, and the ranges with it.
    m_syncingOwnBars = true;
    // The page variant must be called directly, since ResetScrollBars leaves the vertical bar
    // alone when rows are paged.
    if (m_pagedRows) UpdateScrollBarsForPages();
    else ResetScrollBars();
    // The nested sync was turned away by the flag, so the new ranges reach the painted bars only
    // here. The result is ignored on purpose of ending: a bar that comes or goes in this second
    // pass starts no further round.
    m_ownBars->Sync(*this, hosted);
    m_syncingOwnBars = false;
    if (CanRedraw()) InvalidateGrid();
}

// The part of the client area where cells scroll. It can be empty or have a negative size when the
// window is smaller than its fixed rows and columns, so callers test IsRectEmpty or hold the size
// at 0.
CRect CVqGridCtrl::GetScrollableArea() {
    CRect area = GetGridClientRect();
    area.top += GetFixedRowsHeight();
    area.left += GetFixedColumnsWidth();
    return area;
}

// For unpaged rows both ranges are in pixels and leave out the fixed rows and columns. Without
// drawing, columns or room for cells it returns early and the former ranges stay.
void CVqGridCtrl::ResetScrollBars() {
    if (m_pagedRows) {
        // The columns may have changed their widths: the horizontal bar
        // must still reach the last one.
        if (GetSafeHwnd()) {
            UpdateHorzBarForPages();
            InvalidateGrid();
        }
        return;
    }
    if (!CanRedraw() || m_columnCount < 1) return;
    const CRect visible = GetScrollableArea();
    if (visible.IsRectEmpty()) return;
    const int scrollHeight = GetTotalRowHeight() - GetFixedRowsHeight();
    const int scrollWidth = GetTotalColumnWidth() - GetFixedColumnsWidth();
    // The upper end of a scroll range is inclusive, hence the - 1. Fifty rows of 20 pixels give
    // 1000 and so nMax 999; with a view of 300 the last position is 700. Rows that all fit give 0.
    m_vertScrollRange = scrollHeight > visible.Height() ? scrollHeight - 1 : 0;
    m_horzScrollRange = std::max(0, scrollWidth - 1);
    const HWND window = GetSafeHwnd();
    // The current position is sent along with the new range, so that a position beyond a shrunken
    // range is pulled back. SIF_DISABLENOSCROLL greys a bar that has nothing to scroll instead of
    // removing it, which would change the client area.
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, m_horzScrollRange,
                    static_cast<UINT>(visible.Width()), GetScrollPos32(SB_HORZ), 0};
    if (CScrollBar* external = GetExternalHorzScrollBar()) external->SetScrollInfo(&horz, TRUE);
    else if (HasHorzScrollBar()) ::SetScrollInfo(window, SB_HORZ, &horz, TRUE);
    SCROLLINFO vert{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, m_vertScrollRange,
                    static_cast<UINT>(visible.Height()), GetScrollPos32(SB_VERT), 0};
    if (CScrollBar* external = GetExternalVertScrollBar()) external->SetScrollInfo(&vert, TRUE);
    else ::SetScrollInfo(window, SB_VERT, &vert, HasVertScrollBar());
    // Setting a range can make the window's bar appear, so hiding it has to come after the call
    // above.
    if (HasCustomHeader() || !HasVertScrollBar()) ::ShowScrollBar(window, SB_VERT, FALSE);
    SyncOwnScrollBars();
}

void CVqGridCtrl::UpdateScrollBarsForPages() {
    if (!CanRedraw() || HasCustomHeader() || !HasVertScrollBar() || m_columnCount < 1) return;
    const CRect visible = GetScrollableArea();
    // The vertical unit is now the page, while the horizontal one stays the pixel. With nPage 1
    // the positions run from 0 to the page count inclusive, one more than the last page index:
    // five pages give 0 to 5, and OnPagedVScroll uses 5 for the bottom.
    m_vertScrollRange = m_pages.GetPageCount();
    m_horzScrollRange = std::max(0, GetTotalColumnWidth() - GetFixedColumnsWidth() - 1);
    const HWND window = GetSafeHwnd();
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, m_horzScrollRange,
                    static_cast<UINT>(std::max(0, visible.Width())), 0, 0};
    if (CScrollBar* external = GetExternalHorzScrollBar()) {
        // The parent's bar goes back to the left edge, as nPos is 0 in this structure. The
        // window's own bar gets no SIF_POS and keeps its place.
        horz.fMask |= SIF_POS;
        external->SetScrollInfo(&horz, TRUE);
    } else if (HasHorzScrollBar()) {
        ::SetScrollInfo(window, SB_HORZ, &horz, TRUE);
    }
    SCROLLINFO vert{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, m_vertScrollRange, 1, 0, 0};
    if (CScrollBar* external = GetExternalVertScrollBar()) {
        // The quote-table window's bar keeps its place only for the same
        // pages over the same height.
        SCROLLINFO before{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        external->GetScrollInfo(&before, before.fMask);
        if (before.nMax != m_vertScrollRange || static_cast<int>(before.nPage) != visible.Height())
            vert.fMask |= SIF_POS;
        external->SetScrollInfo(&vert, TRUE);
        if (auto* source = dynamic_cast<IGridScrollBarSource*>(GetParent())) source->RecalcLayout();
    } else {
        ::SetScrollInfo(window, SB_VERT, &vert, TRUE);
        SyncOwnScrollBars();
    }
}

// The largest horizontal position that still fills the view: scrollable columns 1000 pixels wide
// have range 999, and a view of 300 gives 700. It is 0 when the columns fit.
int CVqGridCtrl::HorzScrollLimit() {
    return std::max(0, m_horzScrollRange + 1 - std::max(0, static_cast<int>(GetScrollableArea().Width())));
}

// Brings only the parent's bar up to date, since in paged mode ResetScrollBars does nothing else
// for the bars. The vertical position, and with it the page shown, is untouched.
void CVqGridCtrl::UpdateHorzBarForPages() {
    CScrollBar* external = GetExternalHorzScrollBar();
    if (!external || !CanRedraw() || m_columnCount < 1) return;
    const CRect visible = GetScrollableArea();
    if (visible.IsRectEmpty()) return;
    m_horzScrollRange = std::max(0, GetTotalColumnWidth() - GetFixedColumnsWidth() - 1);
    SCROLLINFO before{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    external->GetScrollInfo(&before, SIF_ALL);
    const int position = std::clamp(before.nPos, 0, HorzScrollLimit());
    // A bar that already has this range, page and position is not set again, which saves a repaint
    // on each reset.
    if (before.nMin == 0 && before.nMax == m_horzScrollRange && static_cast<int>(before.nPage) == visible.Width() &&
        before.nPos == position)
        return;
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_horzScrollRange,
                    static_cast<UINT>(visible.Width()), position, 0};
    external->SetScrollInfo(&horz, TRUE);
    // The parent's bar already has the new position; this call also copies it to the grid window's
    // own bar, which holds the horizontal position as well.
    if (position != before.nPos) SetScrollPos32(SB_HORZ, position, FALSE);
}

namespace {
GridPageHoldQuery g_pageHold = nullptr;
}  // namespace

// Hands back the former query, so a caller can put it back later. Passing null removes the query,
// and then no grid keeps its pages.
GridPageHoldQuery SetGridPageHoldQuery(GridPageHoldQuery query) { return std::exchange(g_pageHold, query); }

bool GridKeepsItsPages(const CWnd* grid) { return g_pageHold && grid && g_pageHold(grid); }

void CVqGridCtrl::ResetScrollBarsEx(BOOL notify) {
    // Only the grid of the active page frame pages again for a new size, and
    // not while the page holding it keeps its pages.
    if (m_pagedRows && GetParentChildFrame() == GetActivePageHost(nullptr) && !GridKeepsItsPages(this) &&
        UpdatePageArea()) {
        BuildPageTable(m_pages.m_pagedTotal, GetAbsoluteFocusRow(), 0);
        if (notify) OnVisibleRowsChanged(0, 0);
    }
    // Widening the columns must come before the reset, because the horizontal range is computed
    // from their widths.
    if (m_style & 0x80000) ExpandColumnsToFit();
    ResetScrollBars();
}

void CVqGridCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized window reports height 0. Skipping it keeps pages and ranges from being rebuilt
    // for a view without rows.
    if (cy > 0) ResetScrollBarsEx(TRUE);
    SyncOwnScrollBars();  // the bars keep to the new edges
}

// Moves the pixel position and returns by how many rows the top row changed, negative for upward.
// Codes not listed, SB_THUMBTRACK and SB_ENDSCROLL among them, move nothing and return 0.
int CVqGridCtrl::ScrollVertically(UINT code) {
    const int before = GetScrollPos32(SB_VERT);
    int position = before;
    const CellId topLeft = GetTopLeftNonFixedCell();
    // A page is the rows fully shown, so that no row is skipped.
    const int page = CountVisibleDataRows() * std::max(1, GetRowHeight(topLeft.row));
    switch (code) {
    case SB_LINEDOWN:
        // One line is the height of the row now on top, so the next row lands at the top edge. The
        // upward step takes the height of the row above instead, which keeps rows aligned when
        // heights differ.
        if (position < m_vertScrollRange) position += GetRowHeight(topLeft.row);
        break;
    case SB_LINEUP:
        if (position > 0 && topLeft.row > m_fixedRows) position = std::max(0, position - GetRowHeight(topLeft.row - 1));
        break;
    case SB_PAGEDOWN:
        if (position < m_vertScrollRange) position = std::min(m_vertScrollRange, position + page);
        break;
    case SB_PAGEUP:
        if (position > 0) position = std::max(0, position - page);
        break;
    case SB_THUMBPOSITION:
        position = GetScrollPos32(SB_VERT, TRUE);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = m_vertScrollRange;
        break;
    default:
        return 0;
    }
    if (position != before) {
        SetScrollPos32(SB_VERT, position);
        if (CanRedraw()) InvalidateGrid();
    }
    // The top row is read again rather than computed, since the bar may have stopped short of the
    // position asked for.
    return GetTopLeftNonFixedCell().row - topLeft.row;
}

void CVqGridCtrl::OnVScroll(UINT code, UINT, CScrollBar* bar) {
    if (m_pagedRows) {
        OnPagedVScroll(code);
        return;
    }
    const int oldFocus = m_focusCell.row;
    const int delta = ScrollVertically(code);
    if (code == SB_PAGEDOWN || code == SB_PAGEUP || code == SB_TOP || code == SB_BOTTOM) OnVisibleRowsChanged(0, 0);
    // Scrolling without a bar object, as EnsureRangeVisible does, leaves the focus row where it
    // is. So do a thumb still being dragged and the message that ends a scroll.
    if (!bar || code == SB_THUMBTRACK || code == SB_ENDSCROLL) return;
    // A bar moves the focus row with the view.
    const bool upward = code == SB_LINEUP || code == SB_PAGEUP ||
                        ((code == SB_THUMBPOSITION || code == SB_TOP || code == SB_BOTTOM) && delta <= 0);
    int row = oldFocus;
    if (upward) row = delta != 0 ? oldFocus + delta : m_rowCount - 1;
    else row = delta != 0 ? std::max(m_fixedRows, oldFocus + delta) : m_fixedRows;
    // The inner max keeps the upper bound from falling below the lower one in a grid without data
    // rows, where std::clamp would be undefined. The row found then does not exist, and
    // IsValidCell rejects it.
    row = std::clamp(row, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    if (row != oldFocus && IsValidCell(row, std::max(0, m_focusCell.col))) {
        DrawCellRange(nullptr, oldFocus, oldFocus, FALSE, 0);
        m_focusCell.row = row;
        DrawCellRange(nullptr, row, row, TRUE, 0);
        if (CanRedraw()) InvalidateGrid();
    }
}

// Each page code sets m_currentPage first, then the bar, then calls EndPageScroll. Line codes go
// to the arrow-key handler and return before that. Paging beyond the first or last page returns
// early, so no rows are announced as changed.
void CVqGridCtrl::OnPagedVScroll(UINT code) {
    const int current = m_pages.m_currentPage;
    const int last = m_pages.GetPageCount() - 1;
    int position = -1;
    switch (code) {
    case SB_LINEUP:
        OnKeyDown(VK_UP, 0, 0);
        return;
    case SB_LINEDOWN:
        OnKeyDown(VK_DOWN, 0, 0);
        return;
    case SB_PAGEUP:
        if (current <= 0) return;
        m_pages.m_currentPage = current - 1;
        position = current - 1;
        break;
    case SB_PAGEDOWN:
        if (current >= last) return;
        m_pages.m_currentPage = current + 1;
        // Reaching the last page puts the thumb at the very end of the range: with five pages,
        // going from index 3 to 4 sets position 5, not 4.
        position = current + 1 == last ? m_pages.GetPageCount() : current + 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = GetScrollPos32(SB_VERT, TRUE);
        // The thumb can stand at the page count, one past the last index, so it is limited:
        // position 5 of five pages gives page 4. Without pages the bounds are -1, and the max with
        // 0 keeps the clamp valid.
        m_pages.m_currentPage = std::clamp(position, 0, std::max(0, std::min(last, m_vertScrollRange - 1)));
        break;
    case SB_TOP:
        if (current <= 0) return;
        m_pages.m_currentPage = 0;
        position = 0;
        break;
    case SB_BOTTOM:
        if (current >= m_vertScrollRange) return;
        m_pages.m_currentPage = std::max(0, last);
        position = m_vertScrollRange;
        break;
    default:
        return;
    }
    SetScrollPos32(SB_VERT, position);
    EndPageScroll(code == SB_TOP || code == SB_BOTTOM ? position : m_pages.m_currentPage);
    OnVisibleRowsChanged(0, 0);
}

void CVqGridCtrl::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    if (GetSafeHwnd() && CWnd::GetFocus() != this) SetFocus();
    const CellId topLeft = GetTopLeftNonFixedCell();
    // Only a real bar moves the focus column. The column is the leftmost one from before this
    // scroll, as topLeft is read ahead of the move.
    if (bar) m_focusCell.col = topLeft.col;
    const int before = GetScrollPos32(SB_HORZ);
    int position = before;
    const int page = GetScrollableArea().Width();
    switch (code) {
    case SB_LINERIGHT:
        if (position < m_horzScrollRange) position += GetColumnWidth(topLeft.col);
        break;
    case SB_LINELEFT:
        if (position > 0 && topLeft.col > m_fixedColumns)
            position = std::max(0, position - GetColumnWidth(topLeft.col - 1));
        break;
    case SB_PAGERIGHT:
        position = std::min(m_horzScrollRange, position + page);
        break;
    case SB_PAGELEFT:
        position = std::max(0, position - page);
        break;
    case SB_LEFT:
        position = 0;
        break;
    case SB_RIGHT:
        position = m_horzScrollRange;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = GetScrollPos32(SB_HORZ, TRUE);
        break;
    default:
        return;
    }
    // No further than the last column's right edge at the window's edge.
    position = std::clamp(position, 0, std::max(before, HorzScrollLimit()));
    if (position == before) return;
    SetScrollPos32(SB_HORZ, position);
    if (CanRedraw()) InvalidateGrid();
}

// A step count of -1 asks for it to be worked out from the cells now visible: column 9 with 6 as
// the last visible one gives three steps right. Zero or negative counts run no loop, so a cell
// already in view causes no scrolling.
void CVqGridCtrl::EnsureRangeVisible(int row, int column, int leftSteps, int rightSteps) {
    const CellRange visible = GetVisibleCellRange();
    if (rightSteps == -1) rightSteps = column - visible.maxCol;
    if (leftSteps == -1) leftSteps = visible.minCol - column;
    // Counts the stretches of m_rowsPerPage rows up to the target: with 20 per page, row 45 gives
    // 44 / 20 + 1 = 3. Without pages it is 1, and the steps down are simply the rows below the
    // last visible one.
    const int blocks = m_rowsPerPage > 0 ? (row - 1) / m_rowsPerPage + 1 : 1;
    const int downSteps = row - visible.maxRow * blocks;
    const int upSteps = visible.minRow - row;
    // The zero lParam reaches OnHScroll as a null bar, so these steps leave the focus column
    // alone.
    for (int i = 0; i < rightSteps; ++i) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int i = 0; i < leftSteps; ++i) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (int i = 0; i < downSteps; ++i) OnVScroll(SB_LINEDOWN, kLinePosition, nullptr);
    for (int i = 0; i < upSteps; ++i) OnVScroll(SB_LINEUP, kLinePosition, nullptr);
}

// Puts the row rowsAbove before the given one at the top. With one fixed row, row 30 and rowsAbove
// 5 sum the heights of rows 1 to 24, and row 25 comes first. A start within the fixed rows gives
// position 0.
void CVqGridCtrl::ScrollToRow(int row, int rowsAbove) {
    if (row < m_fixedRows || row > m_rowCount || rowsAbove >= row) return;
    // The heights of the scrollable rows above the one that comes to the top.
    int position = 0;
    for (int r = m_fixedRows; r < row - rowsAbove; ++r) position += GetRowHeight(r);
    SetScrollPos32(SB_VERT, position, TRUE);
    if (CanRedraw()) InvalidateGrid();
}

// Reads the cursor itself, because a mouse held still outside the window sends no move messages.
// Each tick acts like one arrow key, down or up first and then sideways; a column drag skips the
// vertical part.
void CVqGridCtrl::OnAutoScrollTimer() {
    POINT point{};
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const CRect area = GetGridClientRect();
    const int oldFocus = m_focusCell.row;
    if (m_mouseMode != kMouseModeColumnDrag) {
        if (point.y > area.bottom) OnKeyDown(VK_DOWN, 0, 0);
        else if (point.y < GetFixedRowsHeight()) OnKeyDown(VK_UP, 0, 0);
        if (m_focusCell.row != oldFocus && IsValidCell(oldFocus, 0)) {
            DrawCellRange(nullptr, oldFocus, oldFocus, FALSE, 0);
            DrawCellRange(nullptr, m_focusCell.row, m_focusCell.row, TRUE, 0);
        }
    }
    // With several column blocks side by side, the view is not moved sideways.
    if (m_columnBlocks > 1) return;
    if (point.x > area.right) OnKeyDown(VK_RIGHT, 0, 0);
    else if (point.x < GetFixedColumnsWidth()) OnKeyDown(VK_LEFT, 0, 0);
}
