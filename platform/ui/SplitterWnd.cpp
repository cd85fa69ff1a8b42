/*
 * Divides a window into a grid of panes separated by gaps that can be dragged. The row and column
 * tables hold the wanted size (nIdealSize), the limit below which an entry is hidden (nMinSize)
 * and the result of the last layout (nCurSize). CreateStatic sets up the grid, CreateView fills
 * one cell, and RecalcLayout turns wanted sizes into current ones and moves the panes. A drag runs
 * through StartTracking, OnMouseMove and StopTracking, which changes the wanted sizes and lays out
 * again. Panes are looked up by child id, not kept in a list.
 */
#include "platform/ui/SplitterWnd.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() : m_rowInfo(kMaxPanes), m_colInfo(kMaxPanes) {}

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes) return FALSE;
    m_nMaxRows = m_nRows = nRows;
    m_nMaxCols = m_nCols = nCols;
    // Reset before the window is created, so that messages arriving during creation meet the new
    // grid. Sizes set earlier with SetRowInfo or SetColumnInfo are lost.
    for (auto& info : m_rowInfo) info = CRowColInfo{};
    for (auto& info : m_colInfo) info = CRowColInfo{};
    // The window starts empty, and OnSize holds back the layout until there is a real size.
    return Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CSplitterWnd::OnCreate(LPCREATESTRUCT lpcs) { return CWnd::OnCreate(lpcs); }

// The splitter window must exist and the cell must still be free. The new pane has an empty
// rectangle until the next RecalcLayout, which this method does not call.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass) return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col))) return FALSE;
    // The size belongs to the whole column and row, so the last view created in a column decides
    // its width.
    m_colInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    CObject* object = pViewClass->CreateObject();
    auto* pane = dynamic_cast<CWnd*>(object);
    // An object that is not a window is still owned here and has to be deleted; the cast of a null
    // object also ends in this branch.
    if (!pane) {
        delete object;
        return FALSE;
    }
    // Working on a copy leaves the caller's context unchanged when the view class is filled in.
    CCreateContext context;
    if (pContext) context = *pContext;
    context.m_pNewViewClass = pViewClass;
    // A pane that fails to create deletes itself (PostNcDestroy).
    return pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                        static_cast<UINT>(IdFromRowCol(row, col)), &context);
}

// row indexes the table directly and must be from 0 to kMaxPanes - 1. cyCur is the result of the
// last layout, not the wanted height.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = m_rowInfo[static_cast<size_t>(row)].nCurSize;
    cyMin = m_rowInfo[static_cast<size_t>(row)].nMinSize;
}

// Takes effect at the next RecalcLayout; until then the current height stays. Call it after
// CreateStatic, which clears the table.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= kMaxPanes) return;
    m_rowInfo[static_cast<size_t>(row)].nIdealSize = cyIdeal;
    m_rowInfo[static_cast<size_t>(row)].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = m_colInfo[static_cast<size_t>(col)].nCurSize;
    cxMin = m_colInfo[static_cast<size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= kMaxPanes) return;
    m_colInfo[static_cast<size_t>(col)].nIdealSize = cxIdeal;
    m_colInfo[static_cast<size_t>(col)].nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd || row < 0 || col < 0 || row >= kMaxPanes || col >= kMaxPanes) return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Reads the child id as an offset from AFX_IDW_PANE_FIRST with 16 ids to a row: offset 18 is row
// 1, column 2. Only a direct child qualifies, and pRow and pCol are written only on success.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
    if (!pWnd || !m_hWnd || pWnd->GetParent() != this) return FALSE;
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id >= kMaxPanes * 16) return FALSE;
    const int row = id / 16, col = id % 16;
    if (row >= m_nRows || col >= m_nCols) return FALSE;
    if (pRow) *pRow = row;
    if (pCol) *pCol = col;
    return TRUE;
}

// Climbs from the focus window through its parents, so focus in a control deep inside a pane still
// finds that pane. Gives null when the focus is elsewhere.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CWnd* focus = CWnd::GetFocus();
    for (CWnd* w = focus; w; w = w->GetParent())
        if (IsChildPane(w, pRow, pCol)) return w;
    return nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    if (pane) pane->SetFocus();
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
    // A window smaller than its borders gives an empty rectangle instead of an inverted one, which
    // would hand the layout a negative extent.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// Serves the entries in order: each gets its wanted size, or 0 if that is below its minimum, and
// the last takes what remains. With extent 300, gap 5 and wanted sizes 100, 80 and 50, the result
// is 100, 80 and 110.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int count, int extent, int gap) {
    int left = extent;
    for (int i = 0; i < count; ++i) {
        CRowColInfo& rc = info[static_cast<size_t>(i)];
        // left drops below zero when an entry takes all that remained and the gap is subtracted as
        // well; the entries after it get 0.
        if (left <= 0) {
            rc.nCurSize = 0;
            continue;
        }
        if (i == count - 1) {
            rc.nCurSize = left;
            break;
        }
        int size = rc.nIdealSize < rc.nMinSize ? 0 : rc.nIdealSize;
        size = std::clamp(size, 0, left);
        rc.nCurSize = size;
        left -= size + gap;
    }
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect inside;
    GetInsideRect(inside);
    // Both tables need their current sizes before PlacePanes, which reads nothing else from them.
    LayoutRowCol(m_colInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_rowInfo, m_nRows, inside.Height(), m_cySplitterGap);
    PlacePanes(inside);
}

void CSplitterWnd::PlacePanes(const CRect& inside) {
    // One batch: the positions are worked out first, then applied together.
    struct Placement {
        CWnd* pane;
        CRect rect;
    };
    std::vector<Placement> batch;
    batch.reserve(static_cast<size_t>((m_nCols + 1) * (m_nRows + 1) + 1));
    int x = inside.left;
    for (int col = 0; col < m_nCols; ++col) {
        const int cx = m_colInfo[static_cast<size_t>(col)].nCurSize;
        int y = inside.top;
        for (int row = 0; row < m_nRows; ++row) {
            const int cy = m_rowInfo[static_cast<size_t>(row)].nCurSize;
            // A cell without a view is skipped but still takes up its space.
            if (CWnd* pane = GetPane(row, col)) batch.push_back({pane, CRect(x, y, x + cx, y + cy)});
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    for (const Placement& p : batch)
        p.pane->SetWindowPos(nullptr, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    // The bars are painted by this window, so they have to be redrawn at their new places.
    Invalidate();
}

// Bar k follows entry k, so it starts after the sizes of entries 0 to k and the k gaps between
// them. With widths 100 and 80, gap 5 and inside.left 2, column bar 1 starts at 2 + 100 + 5 + 80 =
// 187.
CRect CSplitterWnd::BarRect(int ht) const {
    CRect inside;
    GetInsideRect(inside);
    auto offset = [](const std::vector<CRowColInfo>& info, int k, int start, int gap) {
        int pos = start;
        for (int i = 0; i <= k; ++i) pos += info[static_cast<size_t>(i)].nCurSize + (i < k ? gap : 0);
        return pos;
    };
    if (ht >= kHitRowBar && ht < kHitRowBar + kMaxPanes - 1) {
        const int top = offset(m_rowInfo, ht - kHitRowBar, inside.top, m_cySplitterGap);
        return CRect(inside.left, top, inside.right, top + m_cySplitterGap);
    }
    if (ht >= kHitColBar && ht < kHitColBar + kMaxPanes - 1) {
        const int left = offset(m_colInfo, ht - kHitColBar, inside.left, m_cxSplitterGap);
        return CRect(left, inside.top, left + m_cxSplitterGap, inside.bottom);
    }
    return CRect();
}

// Tests each axis by itself, so a point matching a row bar and a column bar is an intersection,
// coded as rowBar * 15 + colBar: bars 1 and 2 give offset 17. The answer 0 means no bar.
int CSplitterWnd::HitTest(CPoint pt) const {
    int rowBar = -1, colBar = -1;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const CRect bar = BarRect(kHitRowBar + row);
        if (bar.top <= pt.y && pt.y < bar.bottom) rowBar = row;
    }
    for (int col = 0; col + 1 < m_nCols; ++col) {
        const CRect bar = BarRect(kHitColBar + col);
        if (bar.left <= pt.x && pt.x < bar.right) colBar = col;
    }
    CRect inside;
    GetInsideRect(inside);
    // The loops looked at one coordinate each, so a point in the border in line with a bar is
    // ruled out here.
    if (!inside.PtInRect(pt)) return 0;
    if (rowBar >= 0 && colBar >= 0) return kHitIntersection + rowBar * 15 + colBar;
    if (rowBar >= 0) return kHitRowBar + rowBar;
    if (colBar >= 0) return kHitColBar + colBar;
    return 0;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // Without a DC the area is only invalidated, and the panes are left out of it.
    if (!pDC) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    const COLORREF face = RGB(212, 208, 200);
    if (nType == splitBorder) {
        pDC->Draw3dRect(&rect, RGB(128, 128, 128), RGB(255, 255, 255));
        return;
    }
    pDC->FillSolidRect(&rect, face);
}

// The two extents cut the bars short at the right and bottom. Column bars are drawn second and
// cover the row bars where they cross.
void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {
    CRect inside;
    GetInsideRect(inside);
    for (int row = 0; row + 1 < m_nRows; ++row) {
        CRect bar = BarRect(kHitRowBar + row);
        bar.right = std::min<int>(bar.right, inside.left + cxInside);
        OnDrawSplitter(pDC, splitBar, bar);
    }
    for (int col = 0; col + 1 < m_nCols; ++col) {
        CRect bar = BarRect(kHitColBar + col);
        bar.bottom = std::min<int>(bar.bottom, inside.top + cyInside);
        OnDrawSplitter(pDC, splitBar, bar);
    }
    if (m_cxBorder > 0 && m_cyBorder > 0 && pDC) {
        CRect client;
        GetClientRect(&client);
        OnDrawSplitter(pDC, splitBorder, client);
    }
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.Width(), inside.Height());
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    // Laying out without any room would set the current sizes to 0, so a minimised or empty window
    // keeps its last ones.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

// Inverting the same pixels twice restores them, so one call shows a tracker and the next removes
// it. Each showing needs exactly one removal with the same rectangle.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    if (rect.IsRectEmpty()) return;
    CClientDC dc(this);
    dc.InvertRect(&rect);
}

void CSplitterWnd::StartTracking(int ht) {
    if (ht < kHitRowBar) return;  // split boxes do nothing
    // Remembered before the drag starts, so that StopTracking can give this pane the focus back.
    m_pTrackActivePane = GetActivePane();
    m_htTrack = ht;
    GetInsideRect(m_rectLimit);
    if (ht >= kHitIntersection) {
        // Undoes the coding of HitTest: offset 17 is row bar 1 and column bar 2. The row bar goes
        // into m_rectTracker, the column bar into m_rectTracker2.
        const int k = ht - kHitIntersection;
        m_rectTracker = BarRect(kHitRowBar + k / 15);
        m_rectTracker2 = BarRect(kHitColBar + k % 15);
    } else {
        m_rectTracker = BarRect(ht);
        // OnInvertTracker ignores an empty rectangle, so a single bar needs no special case in the
        // drag.
        m_rectTracker2.SetRectEmpty();
    }
    m_bTracking = TRUE;
    SetCapture();
    OnInvertTracker(m_rectTracker);
    OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking) return;
    // The inner max keeps the upper limit from falling below the lower one when the inside is
    // empty, which std::clamp does not allow.
    point.x = std::clamp<LONG>(point.x, m_rectLimit.left, std::max<LONG>(m_rectLimit.left, m_rectLimit.right - 1));
    point.y = std::clamp<LONG>(point.y, m_rectLimit.top, std::max<LONG>(m_rectLimit.top, m_rectLimit.bottom - 1));
    // The trackers are removed at their old places before the rectangles change, and shown again
    // below.
    OnInvertTracker(m_rectTracker);
    OnInvertTracker(m_rectTracker2);
    // Relies on the hit codes rising from row bars to column bars to intersections; an
    // intersection sets both flags.
    const bool rows = (m_htTrack >= kHitRowBar && m_htTrack < kHitColBar) || m_htTrack >= kHitIntersection;
    const bool cols = m_htTrack >= kHitColBar;
    CRect& rowTracker = m_rectTracker;
    CRect& colTracker = m_htTrack >= kHitIntersection ? m_rectTracker2 : m_rectTracker;
    // The bar's leading edge jumps to the pointer, wherever in the bar it was grabbed.
    if (rows) rowTracker.OffsetRect(0, point.y - rowTracker.top);
    if (cols) colTracker.OffsetRect(point.x - colTracker.left, 0);
    OnInvertTracker(m_rectTracker);
    OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    if (m_bTracking) return;
    StartTracking(HitTest(point));
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
    if (m_bTracking) StopTracking(TRUE);
}

// A cancelled drag removes the trackers and leaves the sizes as they were.
void CSplitterWnd::OnCancelMode() {
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
    if (!m_bTracking) return;
    ReleaseCapture();
    // This last inversion has to come before the panes move, while the pixels under the trackers
    // are still the inverted ones.
    OnInvertTracker(m_rectTracker);
    OnInvertTracker(m_rectTracker2);
    // Cleared before the new sizes are applied, so that a message handled during the layout does
    // not end the drag a second time.
    m_bTracking = FALSE;
    CWnd* activeBefore = m_pTrackActivePane;
    if (bAccept) ApplyTracking(m_htTrack);
    // If the layout or a handler moved the focus to another pane, it is left there.
    if (activeBefore && GetActivePane() == activeBefore) activeBefore->SetFocus();
}

// Turns the trackers' final place into wanted sizes, then lays out. The limit 224 is 14 * 15 + 14,
// the highest intersection offset with 15 bars each way.
void CSplitterWnd::ApplyTracking(int ht) {
    if (ht >= kHitRowBar && ht < kHitRowBar + 15) {
        TrackRowSize(m_rectTracker.top, ht - kHitRowBar);
    } else if (ht >= kHitColBar && ht < kHitColBar + 15) {
        TrackColumnSize(m_rectTracker.left, ht - kHitColBar);
    } else if (ht >= kHitIntersection && ht <= kHitIntersection + 224) {
        TrackRowSize(m_rectTracker.top, (ht - kHitIntersection) / 15);
        TrackColumnSize(m_rectTracker2.left, (ht - kHitIntersection) % 15);
    }
    RecalcLayout();
}

namespace {

// The library's rule for a dragged bar: the new position becomes the ideal
// size; a size below the minimum hides the row (ideal 0); one that leaves
// the next row less than its minimum gives the next row its minimum.
void TrackSize(std::vector<CSplitterWnd::CRowColInfo>& info, int count, int pos, int k) {
    // The last entry has no bar after it to drag.
    if (k < 0 || k + 1 >= count) return;
    auto& cur = info[static_cast<size_t>(k)];
    auto& next = info[static_cast<size_t>(k + 1)];
    // pos is a size, not a coordinate. With current sizes 100 and 80 and a minimum of 20 for the
    // next entry, 170 is cut to 100 + 80 - 20 = 160. Only entry k is written; the layout works out
    // the others.
    cur.nIdealSize = pos;
    if (pos < cur.nMinSize) cur.nIdealSize = 0;
    else if (cur.nCurSize + next.nCurSize < pos + next.nMinSize)
        cur.nIdealSize = cur.nCurSize + next.nCurSize - next.nMinSize;
}

// The start of row (column) k in client coordinates.
int StartOf(const std::vector<CSplitterWnd::CRowColInfo>& info, int k, int start, int gap) {
    for (int i = 0; i < k; ++i) start += info[static_cast<size_t>(i)].nCurSize + gap;
    return start;
}

}  // namespace

// Subtracting the row's start turns the tracker's client coordinate into a height: a tracker at
// 150 for a row starting at 107 asks for 43.
void CSplitterWnd::TrackRowSize(int y, int row) {
    CRect inside;
    GetInsideRect(inside);
    TrackSize(m_rowInfo, m_nRows, y - StartOf(m_rowInfo, row, inside.top, m_cySplitterGap), row);
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
    CRect inside;
    GetInsideRect(inside);
    // Reads current widths, which do not change until RecalcLayout, so ApplyTracking can set a row
    // and a column one after the other.
    TrackSize(m_colInfo, m_nCols, x - StartOf(m_colInfo, col, inside.left, m_cxSplitterGap), col);
}

void CSplitterWnd::PostNcDestroy() {
    CWnd::PostNcDestroy();
    // The base class is called first, because the object is gone after this line when
    // m_bAutoDelete is set.
    if (m_bAutoDelete) delete this;
}
