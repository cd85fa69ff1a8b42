/*
 * Lays out two panes side by side or one above the other, as m_bHorizontal says, through resizing,
 * dragged bars and hiding. A resize goes to LayoutPanes, which in pane mode 5 works out the sizes
 * from m_fSplitRatio and the minimum sizes and then places the panes. A drag rewrites the current
 * sizes first and lays out with those kept. Hiding a pane saves the sizes, fills m_rectHidden and
 * renumbers the child ids; until showing empties that rectangle, layout is left to CSplitterWnd.
 */
#include "pages/STSplitterWnd.h"

#include <algorithm>
#include <vector>

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageFrames.h"

IMPLEMENT_DYNCREATE(ST_SplitterWnd, CVqSplitterWnd)

ST_SplitterWnd::ST_SplitterWnd(int, BOOL horizontal) : m_bHorizontal(horizontal ? 1 : 0) {}

CWnd* ST_SplitterWnd::GetPaneSafe(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
    return GetPane(row, col);
}

BOOL ST_SplitterWnd::IsPaneFixedWidth(int row, int col) {
    auto* view = dynamic_cast<ISplitPaneSizes*>(GetPaneSafe(row, col));
    return view ? view->HasFixedWidth() : FALSE;
}

BOOL ST_SplitterWnd::IsPaneFixedHeight(int row, int col) {
    auto* view = dynamic_cast<ISplitPaneSizes*>(GetPaneSafe(row, col));
    return view ? view->HasFixedHeight() : FALSE;
}

void ST_SplitterWnd::RecalcLayout() { CSplitterWnd::RecalcLayout(); }

void ST_SplitterWnd::OnSize(UINT nType, int cx, int cy) {
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) LayoutPanes(FALSE);
    CWnd::OnSize(nType, cx, cy);
}

// Shares extent between the two panes along the split. Without minimums the ratio decides: 0.25 of
// 400 gives 100 and 300. Two fixed panes share the spare room equally: minimums of 100 and 200 in
// 400 leave 100, so they get 150 and 250. A single fixed pane with a minimum keeps it and the
// other takes the rest. The sizes include the gap, which PlaceTwoPanes takes off the last pane.
void ST_SplitterWnd::ComputeTwoPaneSizes(int extent, int gap) {
    std::vector<CRowColInfo>& info = m_bHorizontal ? m_colInfo : m_rowInfo;
    const int m0 = info[0].nMinSize, m1 = info[1].nMinSize;
    const BOOL f0 = m_bHorizontal ? IsPaneFixedWidth(0, 0) : IsPaneFixedHeight(0, 0);
    const BOOL f1 = m_bHorizontal ? IsPaneFixedWidth(0, 1) : IsPaneFixedHeight(1, 0);
    const int E = extent;
    const float r = m_fSplitRatio;
    auto byRatio = [&] { return static_cast<int>(r * static_cast<float>(E) + 0.5f); };
    int s0 = 0, s1 = 0;
    if (m0 == 0 && m1 == 0) {
        s0 = byRatio();
        s1 = E - s0;
    } else if (f0 && f1) {
        const int d = (E - m0 - m1) / 2;
        if (d > 0) {
            s0 = m0 + d;
            s1 = E - s0;
        } else {
            s0 = m0;
            s1 = m1;
        }
    } else if (m0 != 0) {
        if (f0) {
            s0 = m0;
            // At least gap, since PlaceTwoPanes subtracts the gap from the last pane and would
            // otherwise arrive at a negative size.
            s1 = std::max(E - m0, gap);
        } else if (f1) {
            s1 = m1;
            s0 = std::max(E - m1, gap);
        } else {
            s0 = m0;
            s1 = E - s0;
        }
    } else if (f1) {
        s1 = m1;
        s0 = std::max(E - m1, gap);
    } else {
        s0 = std::max(byRatio(), gap);
        if (E - s0 > m1) {
            s1 = E - s0;
        } else {
            s1 = m1;
            s0 = E - m1;
        }
    }
    info[0].nCurSize = s0;
    info[1].nCurSize = s1;
}

void ST_SplitterWnd::PlaceTwoPanes(const CRect& client, int gap) {
    struct Placement {
        CWnd* pane;
        CRect rect;
    };
    // SetWindowPos sends size messages straight away, so every rectangle is worked out before the
    // first pane moves.
    std::vector<Placement> batch;
    batch.reserve(static_cast<size_t>((m_nCols + 1) * (m_nRows + 1) + 1));
    int x = client.left;
    for (int col = 0; col < m_nCols; ++col) {
        int cx = m_colInfo[static_cast<size_t>(col)].nCurSize;
        // The last column gives up the gap: sizes 100 and 300 from x 0 with a gap of 4 give 0 to
        // 100 and 104 to 400.
        if (col == m_nCols - 1 && col != 0) cx -= gap;
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            CWnd* pane = GetPane(row, col);
            if (!pane) continue;
            int cy = m_rowInfo[static_cast<size_t>(row)].nCurSize;
            if (row == m_nRows - 1 && row != 0) cy -= gap;
            batch.push_back({pane, CRect(x, y, x + cx, y + cy)});
            y += cy + gap;
        }
        x += cx + gap;
    }
    for (const Placement& p : batch)
        p.pane->SetWindowPos(nullptr, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns FALSE only while a pane is hidden. In pane mode 5 keepSizes leaves the current sizes as
// a drag set them; otherwise two panes are sized afresh from the ratio and the minimums.
BOOL ST_SplitterWnd::LayoutPanes(BOOL keepSizes) {
    if (!m_rectHidden.IsRectEmpty()) {
        RecalcLayout();
        return FALSE;
    }
    if (m_nPaneMode != 5) {
        RecalcLayout();
        return TRUE;
    }
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    client.DeflateRect(m_cxBorder, m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    const int gap = m_cxSplitterGap;
    if (!keepSizes && m_nRows * m_nCols == 2) {
        ComputeTwoPaneSizes(m_bHorizontal ? inside.Width() : inside.Height(), gap);
        // ComputeTwoPaneSizes fills only the direction of the split; the single row or column
        // across it takes the full inside extent.
        if (m_bHorizontal) m_rowInfo[0].nCurSize = inside.Height();
        else m_colInfo[0].nCurSize = inside.Width();
    }
    PlaceTwoPanes(client, gap);
    // The bars are repainted up to the inside rectangle.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
    return TRUE;
}

// Stores the first pane's share for the next layout: 100 in an area of 400 gives 0.25. An empty
// area falls back to the client area, then to the sum of both sizes, and at last to an even 0.5.
void ST_SplitterWnd::UpdateSplitRatio(const CRect& rect) {
    if (m_nPaneMode != 5) return;
    CRect area = rect;
    if (area.IsRectEmpty() && m_hWnd) GetClientRect(&area);
    std::vector<CRowColInfo>& info = m_bHorizontal ? m_colInfo : m_rowInfo;
    for (int i = 0; i < 2; ++i)
        if (info[static_cast<size_t>(i)].nCurSize < 0) info[static_cast<size_t>(i)].nCurSize = info[static_cast<size_t>(i)].nIdealSize;
    int extent = m_bHorizontal ? area.Width() : area.Height();
    if (extent <= 0) extent = info[0].nCurSize + info[1].nCurSize;
    m_fSplitRatio = extent <= 0 ? 0.5f : static_cast<float>(info[0].nCurSize) / static_cast<float>(extent);
}

namespace {

// The split-page window's rule for a dragged bar; see TrackRowSize.
void TrackTwo(std::vector<CSplitterWnd::CRowColInfo>& info, int count, int pos, int k, int insideExtent) {
    if (k < 0 || k + 1 >= count) return;
    auto& cur = info[static_cast<size_t>(k)];
    auto& next = info[static_cast<size_t>(k + 1)];
    cur.nIdealSize = pos;
    if (pos < cur.nMinSize) cur.nIdealSize = cur.nMinSize;
    else if (cur.nCurSize + next.nCurSize < pos + next.nMinSize)
        cur.nIdealSize = cur.nCurSize + next.nCurSize - next.nMinSize;
    // Only panes without minimums take the new sizes: 100 and 300 in 400 dragged to 180 become 180
    // and 220. With a minimum on either side just nIdealSize changes.
    if (cur.nIdealSize >= 1 && cur.nMinSize <= 0 && next.nMinSize <= 0) {
        cur.nCurSize = cur.nIdealSize;
        next.nCurSize = insideExtent - cur.nIdealSize;
    }
}

int StartOf(const std::vector<CSplitterWnd::CRowColInfo>& info, int k, int start, int gap) {
    for (int i = 0; i < k; ++i) start += info[static_cast<size_t>(i)].nCurSize + gap;
    return start;
}

}  // namespace

void ST_SplitterWnd::TrackRowSize(int y, int row) {
    CRect inside;
    GetInsideRect(inside);
    TrackTwo(m_rowInfo, m_nRows, y - StartOf(m_rowInfo, row, inside.top, m_cySplitterGap), row, inside.Height());
}

void ST_SplitterWnd::TrackColumnSize(int x, int col) {
    CRect inside;
    GetInsideRect(inside);
    TrackTwo(m_colInfo, m_nCols, x - StartOf(m_colInfo, col, inside.left, m_cxSplitterGap), col, inside.Width());
}

void ST_SplitterWnd::StopTracking(BOOL bAccept) {
    if (!m_bTracking) return;
    // A dragged bar changes the shown page.
    PageFrames().AddPageCounter(1);
    CVqSplitterWnd::StopTracking(bAccept);
}

void ST_SplitterWnd::ApplyTracking(int ht) {
    // A bar keeps the sizes it was dragged to; a crossing lays out anew.
    if (ht >= kHitIntersection) {
        CVqSplitterWnd::ApplyTracking(ht);
        return;
    }
    if (ht >= kHitRowBar && ht < kHitRowBar + 15) TrackRowSize(m_rectTracker.top, ht - kHitRowBar);
    if (ht >= kHitColBar && ht < kHitColBar + 15) TrackColumnSize(m_rectTracker.left, ht - kHitColBar);
    // TRUE keeps the sizes just dragged; FALSE would work them out again from m_fSplitRatio, which
    // the tracking does not touch.
    LayoutPanes(TRUE);
}

void ST_SplitterWnd::ToggleMaximizePane(CWnd* keep, UINT) {
    // With a pane hidden the call brings it back, whatever keep is.
    if (m_nHiddenCol >= 0) {
        TogglePane(m_nHiddenCol);
        return;
    }
    if (m_nHiddenRow >= 0) {
        TogglePane(m_nHiddenRow);
        return;
    }
    // Listed before anything is hidden, because hiding renumbers the ids that GetPane goes by.
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            if (CWnd* pane = GetPane(row, col); pane && pane != keep) cells.emplace_back(row, col);
    for (auto [row, col] : cells) {
        if (m_nRows > 1) HideRow(row);
        else if (m_nCols > 1) HideColumn(col);
    }
}

void ST_SplitterWnd::TogglePane(int index) {
    if (m_bHorizontal) {
        if (m_nHiddenCol < 0) HideColumn(index);
        else if (index == m_nHiddenCol) ShowColumn();
    } else {
        if (m_nHiddenRow < 0) HideRow(index);
        else if (index == m_nHiddenRow) ShowRow();
    }
}

void ST_SplitterWnd::SaveSizes() {
    if (m_hWnd) GetClientRect(&m_rectHidden);
    if (m_rectHidden.IsRectEmpty()) m_rectHidden.SetRect(0, 0, 1, 1);  // "a pane is hidden"
    std::vector<CRowColInfo>& info = m_bHorizontal ? m_colInfo : m_rowInfo;
    const bool noneHidden = m_bHorizontal ? m_nHiddenCol < 0 : m_nHiddenRow < 0;
    if (!noneHidden) return;
    for (int i = 0; i < 2; ++i) {
        m_nSavedSize[i] = info[static_cast<size_t>(i)].nCurSize;
        m_nSavedMin[i] = info[static_cast<size_t>(i)].nMinSize;
    }
}

void ST_SplitterWnd::HideColumn(int col) {
    if (col < 0 || m_nHiddenCol >= 0 || col >= m_nCols) return;
    // Must come before m_nHiddenCol is set: SaveSizes stores no sizes once a column counts as
    // hidden.
    SaveSizes();
    m_nHiddenCol = col;
    const int n = m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        if (CWnd* pane = GetPane(row, col)) {
            pane->ShowWindow(SW_HIDE);
            // Parked under column number n, one past the last: with two columns, hiding column 0
            // of row 0 gives its pane AFX_IDW_PANE_FIRST + 2 and frees AFX_IDW_PANE_FIRST for its
            // neighbour.
            pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 16 * row + n);
        }
        for (int c = col + 1; c < n; ++c)
            if (CWnd* pane = GetPane(row, c)) pane->SetDlgCtrlID(IdFromRowCol(row, c - 1));
    }
    --m_nCols;
    m_colInfo[static_cast<size_t>(m_nCols)].nCurSize = m_colInfo[static_cast<size_t>(col)].nCurSize;
    RecalcLayout();
}

void ST_SplitterWnd::ShowColumn() {
    const int col = m_nHiddenCol;
    if (col < 0) return;
    m_nHiddenCol = -1;
    // Back at the count from before the hiding, n again leads to the parked id.
    const int n = ++m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        CWnd* parked = GetDlgItem(AFX_IDW_PANE_FIRST + 16 * row + n);
        // From the right, so that each pane moves to an id already vacated and no two share one.
        for (int c = n - 2; c >= col; --c)
            if (CWnd* pane = GetPane(row, c)) pane->SetDlgCtrlID(IdFromRowCol(row, c + 1));
        if (parked) {
            parked->SetDlgCtrlID(IdFromRowCol(row, col));
            parked->ShowWindow(SW_SHOWNOACTIVATE);
        }
    }
    m_colInfo[0].nCurSize = m_nSavedSize[0];
    m_colInfo[1].nCurSize = m_nSavedSize[1];
    // Must be emptied before LayoutPanes, which would otherwise take its hidden branch and return
    // without placing the panes for mode 5.
    m_rectHidden.SetRectEmpty();
    LayoutPanes(FALSE);
}

// Works as HideColumn does, but rows lie 16 ids apart: with two rows, hiding row 0 parks its first
// pane at AFX_IDW_PANE_FIRST + 32 and moves the lower one from AFX_IDW_PANE_FIRST + 16 to
// AFX_IDW_PANE_FIRST.
void ST_SplitterWnd::HideRow(int row) {
    if (row < 0 || m_nHiddenRow >= 0 || row >= m_nRows) return;
    SaveSizes();
    m_nHiddenRow = row;
    const int n = m_nRows;
    for (int col = 0; col < m_nCols; ++col) {
        if (CWnd* pane = GetPane(row, col)) {
            pane->ShowWindow(SW_HIDE);
            pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 16 * n + col);
        }
        for (int r = row + 1; r < n; ++r)
            if (CWnd* pane = GetPane(r, col)) pane->SetDlgCtrlID(IdFromRowCol(r - 1, col));
    }
    --m_nRows;
    m_rowInfo[static_cast<size_t>(m_nRows)].nCurSize = m_rowInfo[static_cast<size_t>(row)].nCurSize;
    RecalcLayout();
}

void ST_SplitterWnd::ShowRow() {
    const int row = m_nHiddenRow;
    if (row < 0) return;
    m_nHiddenRow = -1;
    const int n = ++m_nRows;
    for (int col = 0; col < m_nCols; ++col) {
        CWnd* parked = GetDlgItem(AFX_IDW_PANE_FIRST + 16 * n + col);
        // Bottom row first, for the same reason as the columns in ShowColumn.
        for (int r = n - 2; r >= row; --r)
            if (CWnd* pane = GetPane(r, col)) pane->SetDlgCtrlID(IdFromRowCol(r + 1, col));
        if (parked) {
            parked->SetDlgCtrlID(IdFromRowCol(row, col));
            parked->ShowWindow(SW_SHOWNOACTIVATE);
        }
    }
    m_rowInfo[0].nCurSize = m_nSavedSize[0];
    m_rowInfo[1].nCurSize = m_nSavedSize[1];
    m_rectHidden.SetRectEmpty();
    LayoutPanes(FALSE);
}

// Sets or clears the minimum of a pane's row or column; a window that is not a pane returns FALSE.
// Across the split no minimum is set, but the request still goes on to the parent.
BOOL ST_SplitterWnd::SetPaneFixedSize(CWnd* pane, int* size, DWORD flags, BOOL widthFlag) {
    int row = 0, col = 0;
    if (!pane || !IsChildPane(pane, &row, &col)) return FALSE;
    const DWORD flag = widthFlag ? kFixedWidthFlag : kFixedHeightFlag;
    std::vector<CRowColInfo>& info = widthFlag ? m_colInfo : m_rowInfo;
    const int index = widthFlag ? col : row;
    const bool alongSplit = widthFlag ? m_bHorizontal != 0 : m_bHorizontal == 0;
    CRowColInfo& entry = info[static_cast<size_t>(index)];
    if (!(flags & flag)) {
        entry.nMinSize = 0;
    } else if (alongSplit && size) {
        // A size below 1 asks for the current one, and *size then grows by both minimums before it
        // is passed up: 0 with a current size of 100 beside a minimum of 150 becomes 250.
        if (*size < 1) {
            entry.nMinSize = entry.nCurSize;
            *size += info[0].nMinSize + info[1].nMinSize;
        } else {
            entry.nMinSize = *size;
        }
    }
    // The fixed size climbs through nested splits.
    if (auto* view = dynamic_cast<ISplitPaneSizes*>(GetParent())) view->ForwardFixedSize(size, flags, widthFlag);
    return TRUE;
}

// Zero means no minimum, so with both at zero ComputeTwoPaneSizes goes by the ratio alone again.
void ST_SplitterWnd::ResetFixedSizes() {
    for (auto& info : m_colInfo) info.nMinSize = 0;
    for (auto& info : m_rowInfo) info.nMinSize = 0;
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            if (auto* view = dynamic_cast<ISplitPaneSizes*>(GetPane(row, col))) view->ResetPaneSizes();
}

BOOL ST_SplitterWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == g_uMsgCommData) {
        if (lParam) {
            std::vector<HWND> panes;
            for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
                panes.push_back(child->GetSafeHwnd());
            // A pane that an answer destroys is skipped, not reached.
            for (HWND pane : panes)
                if (CWnd* window = CWnd::FromHandlePermanent(pane)) window->SendMessage(message, wParam, lParam);
        }
        // Counts as handled even with a zero lParam, when no pane is told, so the base class never
        // sees this message.
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CVqSplitterWnd::OnWndMsg(message, wParam, lParam, pResult);
}
