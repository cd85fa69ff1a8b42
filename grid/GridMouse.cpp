// The grid's mouse: divider cursors and sizing, the start of a selection,
// header clicks, column and row drags, the right button, the wheel and the
// program's context-help mode.
#include <algorithm>
#include <cstdlib>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "chart/framework/PageHostFrame.h"
#include "controls/DataTip.h"
#include "grid/GridColumn.h"
#include "controls/DragImageWnd.h"
#include "grid/VqGridCtrl.h"
#include "chart/framework/PageHostView.h"
#include "platform/SysColors.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr DWORD kColumnResizeStyle = 0x20000;
constexpr DWORD kRowResizeStyle = 0x10000;
constexpr DWORD kContextHelpOption = 0x10000000;
constexpr UINT kDropStockMessage = 0x465;
// In pixels. It limits heights set by dragging a divider, not those passed to SetRowHeight.
constexpr int kMinimumRowHeight = 20;

bool InContextHelpMode() {
    CEnvironment* environment = GetEnvironment();
    // A true result also proves that the environment exists, which lets the handlers below use
    // GetEnvironment without a null check once help mode is on.
    return environment && environment->TestOptionMask(kContextHelpOption, 0);
}

}  // namespace

// The record a dropped stock carries to the drop receiver view.
struct GridDropRecord {
    // The sender keeps this record on its stack, so a receiver must copy what it needs before it
    // returns from the message.
    int32_t kind;
    CVqGridCtrl* source;
    const void* stock;
};

BOOL CVqGridCtrl::NotifyOwnerFrame(CWnd* window) {
    CPageHostFrame* frame = GetParentChildFrame();
    if (!frame) return FALSE;
    if (auto* view = dynamic_cast<CView*>(window)) frame->SetActiveView(view, FALSE);
    return TRUE;
}

// The mouse modes are 0 idle, 6 over a row divider and 7 dragging it, 8 over a column divider and
// 9 dragging it, 10 press on the focused cell, 13 row drag, 14 column drag, and 1, 3 and 4 for
// selecting. The dividers alone have their own cursor here.
void CVqGridCtrl::SetModeCursor(int mode) {
    const UINT id = mode == 8 || mode == 9 ? IDC_SIZEWE : mode == 6 || mode == 7 ? IDC_SIZENS : IDC_ARROW;
    ::SetCursor(::LoadCursor(nullptr, id));
}

BOOL CVqGridCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (InContextHelpMode()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
        return TRUE;
    }
    SetModeCursor(m_mouseMode);
    // TRUE ends the handling of the message, so the window class's cursor does not replace the one
    // just set.
    return TRUE;
}

void CVqGridCtrl::InvertTrackingBand(int position, bool vertical) {
    CDC* dc = GetDrawDC();
    if (!dc) return;
    const CRect area = GetGridClientRect();
    const CRect band = vertical ? CRect(position, area.top, position + 2, area.bottom)
                                : CRect(area.left, position, area.right, position + 2);
    // Inverting the same band twice restores the pixels. Each call that draws a band therefore
    // needs a second call at the same position, with no repaint between them.
    dc->InvertRect(&band);
    GetDrawWindow()->ReleaseDC(dc);
}

void CVqGridCtrl::ClearSelectedState() {
    if (m_selectedCells.empty()) return;
    // The map is the record of which cells carry the selected bit, so the bits are cleared before
    // the map is emptied. A cell that no longer exists is skipped.
    for (const auto& entry : m_selectedCells)
        if (CGridCell* cell = GetCell(entry.second.row, entry.second.col)) cell->state &= ~GVIS_SELECTED;
    InvalidateGrid();
    m_selectedCells.clear();
}

void CVqGridCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (InContextHelpMode()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
        return;
    }
    // Returning here also leaves m_lastMousePoint unchanged. That matters during a divider drag,
    // because the band on screen sits at that point and has to be inverted there to disappear.
    if (!GetGridClientRect().PtInRect(point) || m_mouseMode == 13 || m_mouseMode == 14) return;
    if (!(flags & MK_LBUTTON)) {
        int mode = 0;
        if (!HasCustomHeader() && point.y < GetFixedRowsHeight() && (m_style & kColumnResizeStyle)) {
            const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
            if (!CanResizeColumn(cell.row, cell.col)) return;
            CPoint origin;
            if (!GetCellOrigin(cell.row, cell.col, origin)) return;
            // The left edge belongs to the divider of the column before, so column 0 has none.
            // With a margin of 3, a column at 100 and 60 wide reacts from 100 to 103 and from 157
            // on.
            const bool nearLeft = point.x - origin.x <= m_dividerMargin && cell.col != 0;
            const bool nearRight = origin.x + GetColumnWidth(cell.col) - point.x <= m_dividerMargin;
            if ((nearLeft || nearRight) && cell.row < GetFixedRowCount()) mode = 8;
        } else if (!HasCustomHeader() && point.x < GetFixedColumnsWidth() && (m_style & kRowResizeStyle)) {
            const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
            CPoint origin;
            if (!GetCellOrigin(cell.row, cell.col, origin)) return;
            const bool nearTop = point.y - origin.y <= m_dividerMargin && cell.row != 0;
            const bool nearBottom = origin.y + GetRowHeight(cell.row) - point.y <= m_dividerMargin;
            if (nearTop || nearBottom) mode = 6;
        }
        // The mode found while no button is down is what OnLButtonDown later reads to tell a
        // divider press from a cell press.
        if (mode != m_mouseMode) SetModeCursor(mode);
        m_mouseMode = mode;
    } else if (IsValidCell(m_buttonDownCell.row, m_buttonDownCell.col)) {
        if (m_mouseMode == 9) {
            // The first call removes the old band and the second draws the new one.
            InvertTrackingBand(m_lastMousePoint.x, true);
            InvertTrackingBand(point.x, true);
        } else if (m_mouseMode == 7) {
            InvertTrackingBand(m_lastMousePoint.y, false);
            InvertTrackingBand(point.y, false);
        }
    }
    m_lastMousePoint = point;
}

void CVqGridCtrl::OnLButtonDown(UINT flags, CPoint point) {
    CWnd* host = GetHostView();
    if (auto* view = dynamic_cast<CView*>(host))
        if (CFrameWnd* frame = view->GetParentFrame()) frame->SetActiveView(view, FALSE);
    if (InContextHelpMode()) return;
    NotifyOwnerFrame(host);
    CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    // A press outside the cells just takes the focus. The pressed cell and the anchor stay as they
    // were.
    if (!IsValidCell(cell.row, cell.col)) {
        SetFocus();
        return;
    }
    m_buttonDownPoint = point;
    m_buttonDownCell = cell;
    // With Shift the selection grows from the old focus cell, so this must be read before
    // SetFocusCell moves it.
    m_selectionAnchor = (flags & MK_SHIFT) ? m_focusCell : cell;
    SetFocus();
    if (cell.row == m_focusCell.row && cell.col == m_focusCell.col && !(flags & MK_RBUTTON)) {
        DrawCellRange(nullptr, m_focusCell.row, m_focusCell.row, TRUE, flags);
        // A press on the cell that already has the focus selects nothing new; OnLButtonUp sees
        // mode 10 and opens the cell for editing.
        m_mouseMode = 10;
        const CellRange visible = GetVisibleCellRange();
        const bool inside = cell.col > visible.minCol && cell.col < visible.maxCol && cell.row > visible.minRow &&
                            cell.row < visible.maxRow;
        // The comparisons are strict, so a cell on the rim of the visible range counts as not
        // inside and starts the timer for scrolling.
        if (!inside) {
            SetCapture();
            SetTimer(kAutoScrollTimerId, kAutoScrollDelayMs, nullptr);
        }
        return;
    }
    if (m_focusCell.row >= 0) DrawCellRange(nullptr, m_focusCell.row, m_focusCell.row, FALSE, flags);
    SetFocusCell(-1, -1);
    // A press on a header or fixed column moves the focus to the nearest data cell: with 1 fixed
    // row and 2 fixed columns, cell 0, 0 gives 1, 2.
    SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
    // The right button ends here, before the capture is taken, so it moves the focus and drops the
    // old selection but starts no drag.
    if (flags & MK_RBUTTON) {
        if (!m_selectedCells.empty()) {
            ClearSelectedState();
            m_previousSelection.clear();
        }
        DrawCellRange(nullptr, cell.row, cell.row, TRUE, flags);
        return;
    }
    SetCapture();
    if (m_mouseMode == 8) {
        if (cell.row > GetFixedRowCount()) return;
        m_mouseMode = 9;
        CPoint origin;
        if (!GetCellOrigin(0, cell.col, origin)) return;
        InvertTrackingBand(point.x, true);
        if (point.x - origin.x <= m_dividerMargin) {
            // A press just right of a divider sizes the column to its left. Changing
            // m_buttonDownCell here is what makes OnLButtonUp set the width of the right column.
            --m_buttonDownCell.col;
            if (!GetCellOrigin(0, m_buttonDownCell.col, origin)) return;
        }
        CRect confine = GetGridClientRect();
        // The cursor is kept from going left of the column's own edge, so the dragged width cannot
        // turn negative. OnLButtonUp lifts the confinement.
        confine.left = origin.x;
        ClientToScreen(&confine);
        ::ClipCursor(&confine);
    } else if (m_mouseMode == 6) {
        m_mouseMode = 7;
        CPoint origin;
        if (!GetCellOrigin(cell.row, cell.col, origin)) return;
        InvertTrackingBand(point.y, false);
        if (point.y - origin.y <= m_dividerMargin) {
            // As for columns, a press just below a divider sizes the row above it.
            --m_buttonDownCell.row;
            if (!GetCellOrigin(m_buttonDownCell.row, 0, origin)) return;
        }
        CRect confine = GetGridClientRect();
        confine.top = origin.y;
        ClientToScreen(&confine);
        ::ClipCursor(&confine);
    } else {
        m_previousSelection.clear();
        // With Ctrl the existing selection is remembered so that the new one can add to it;
        // without Ctrl it is cleared.
        if (flags & MK_CONTROL) m_previousSelection = m_selectedCells;
        else ClearSelectedState();
        if (!HasCustomHeader()) {
            if (cell.row < GetFixedRowCount()) {
                m_lastMousePoint = point;
                if (CanResizeColumn(cell.row, cell.col) && cell.col >= GetFixedColumnCount()) {
                    // TrackCellDrag reads the mode to tell a column drag from a row drag, so it is
                    // set before the call.
                    m_mouseMode = 14;
                    if (TrackCellDrag(flags, point.x, point.y)) {
                        ReleaseCapture();
                        return;
                    }
                    // Not moved: the press acts as a header click.
                    SetCapture();
                    // The drag loop has already taken the real button release, so one is sent to
                    // run OnLButtonUp, which sorts through HandleHeaderRelease. The capture is
                    // taken again so that it finds the state of a normal press.
                    SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
                    return;
                }
                ReleaseCapture();
                return;
            }
            if (cell.col < GetFixedColumnCount()) {
                m_mouseMode = 13;
                if (TrackCellDrag(flags, point.x, point.y)) {
                    ReleaseCapture();
                    return;
                }
                if (GetCapture() != this) SetCapture();
            }
        }
        m_mouseMode = (m_style & GVS_LIST_MODE) ? 3 : 4;
        DrawCellRange(nullptr, cell.row, cell.row, TRUE, flags);
    }
    m_lastMousePoint = point;
    OnInfoMineCellClick(flags, point.x, point.y);
}

void CVqGridCtrl::OnRButtonDown(UINT flags, CPoint point) {
    if (InContextHelpMode()) return;
    const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    if (!IsValidCell(cell.row, cell.col) || cell.row < GetFixedRowCount()) {
        CWnd::OnRButtonDown(flags, point);
        return;
    }
    // The extra flag steers OnLButtonDown into its right-button branch. Header cells do not get
    // this far and go to the default handling.
    OnLButtonDown(flags | MK_RBUTTON, point);
}

// Returns true for a press on the grid's own header even when the column cannot be sorted.
// OnLButtonUp then stops early, so a header click posts no command to the owner.
bool CVqGridCtrl::HandleHeaderRelease(UINT flags) {
    const CellId cell = m_buttonDownCell;
    if (!IsValidCell(cell.row, cell.col) || cell.row >= GetFixedRowCount() || HasCustomHeader()) return false;
    if (m_focusCell.row >= 0) DrawCellRange(nullptr, m_focusCell.row, m_focusCell.row, FALSE, flags);
    if (IsColumnSortable(cell.row, cell.col)) OnFixedRowClick(cell, -1);
    return true;
}

void CVqGridCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (InContextHelpMode()) {
        CString key;
        // The key joins class name and control id, so a CVqGridCtrl with id 5 looks up
        // "[CVqGridCtrl-5]".
        key.Format("[%s-%d]", GetRuntimeClass() ? GetRuntimeClass()->m_lpszClassName : "CVqGridCtrl",
                   GetDlgCtrlID());
        const CString text = GetHelpText(GetDirectory(DIR_SETTING) + "HelpID.cfg", key);
        CPoint screen = point;
        ClientToScreen(&screen);
        ShowDataTip(screen.x, screen.y, "", text, 0, this, nullptr);
        // Help mode lasts for a single click, and the release does none of its usual work.
        GetEnvironment()->ClearOptionMask(kContextHelpOption, 0);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
    ::ClipCursor(nullptr);
    if (GetCapture() == this) {
        ReleaseCapture();
        KillTimer(kAutoScrollTimerId);
    }
    if (m_mouseMode == 10) {
        OnEditCell(m_focusCell.row, m_focusCell.col, 1);
    } else if (m_mouseMode == 9) {
        // The band is removed first, while the pixels under it are still those it was drawn over;
        // resizing repaints the grid.
        InvertTrackingBand(m_lastMousePoint.x, true);
        CPoint origin;
        if (point != m_buttonDownPoint && GetCellOrigin(m_buttonDownCell.row, m_buttonDownCell.col, origin)) {
            // The pressed cell may have been moved one column left by the press, and its origin is
            // used here. A column starting at 100 and released at 165 becomes 65 wide. A release
            // at the press point changes nothing.
            SetColumnWidth(m_buttonDownCell.col, point.x - origin.x);
            ResetScrollBars();
            InvalidateGrid();
        }
    } else if (m_mouseMode == 7) {
        InvertTrackingBand(m_lastMousePoint.y, false);
        CPoint origin;
        if (point != m_buttonDownPoint && GetCellOrigin(m_buttonDownCell.row, m_buttonDownCell.col, origin)) {
            const int height = std::max(kMinimumRowHeight, static_cast<int>(point.y - origin.y));
            CString value;
            value.Format("%d", height);
            if (m_buttonDownCell.row < GetFixedRowCount()) {
                SetRowHeight(m_buttonDownCell.row, height);
                GetEnvironment()->WriteProfileString("system", "表格头高度", value);
            } else {
                // Dragging one data row sets the height of all of them, which keeps the rows even,
                // as IsCellVisible takes for granted. A header row is sized alone, and the two
                // heights are stored under separate keys.
                SetRowHeights(height, GetFixedRowCount(), GetRowCount());
                GetEnvironment()->WriteProfileString("system", "表格行高度", value);
            }
            ResetScrollBars();
            InvalidateGrid();
        }
    } else if (HandleHeaderRelease(flags)) {
        m_mouseMode = 0;
        return;
    }
    m_mouseMode = 0;
    SetModeCursor(0);
    // The command is posted rather than sent, so the owner handles it after this release is
    // finished.
    if (IsValidCell(m_buttonDownCell.row, m_buttonDownCell.col))
        if (CWnd* owner = GetOwner())
            owner->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()),
                               reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CVqGridCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    if (m_mouseMode == 8 || m_mouseMode == 6) {
        const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
        if (!IsValidCell(cell.row, cell.col)) return;
        CPoint origin;
        if (m_mouseMode == 8) {
            int column = cell.col;
            // The same rule as for a press: close to the left edge, the column before is meant.
            if (GetCellOrigin(0, column, origin) && point.x - origin.x <= m_dividerMargin && column > 0) --column;
            AutoSizeColumn(column, TRUE);
        } else {
            int row = cell.row;
            if (GetCellOrigin(row, 0, origin) && point.y - origin.y <= m_dividerMargin && row > 0) --row;
            AutoSizeRow(row, TRUE);
        }
        InvalidateGrid();
    } else if (m_mouseMode == 0) {
        const CellId pressed = m_buttonDownCell;
        const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
        // The cell pressed by the first click decides here. A data cell opens the focused cell for
        // editing, while a fixed column reacts just in list mode.
        if (IsValidCell(pressed.row, pressed.col) && pressed.row >= GetFixedRowCount() &&
            pressed.col >= GetFixedColumnCount()) {
            OnEditCell(m_focusCell.row, m_focusCell.col, 1);
        } else if ((m_style & GVS_LIST_MODE) && IsValidCell(cell.row, cell.col) && cell.row >= GetFixedRowCount() &&
                   cell.col < GetFixedColumnCount()) {
            OnEditCell(cell.row, cell.col, 1);
        }
        if (!IsValidCell(cell.row, cell.col)) return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CVqGridCtrl::OnRButtonUp(UINT flags, CPoint point) {
    if (InContextHelpMode()) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) main->SendMessage(WM_COMMAND, 0xE145, 0);
        else GetEnvironment()->ClearOptionMask(kContextHelpOption, 0);
        return;
    }
    CWnd::OnRButtonUp(flags, point);
}

BOOL CVqGridCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // -1 stands for scrolling by pages: each full 120 of delta posts one page message.
    if (m_wheelLines == -1) {
        const int pages = std::abs(delta / 120);
        for (int i = 0; i < pages; ++i) PostMessage(WM_VSCROLL, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return TRUE;
    }
    // Multiplying first keeps parts of a notch: a delta of 120 with 3 lines posts three up keys
    // and -240 posts six down keys, while 60 with 1 line gives 0 and posts nothing.
    const int count = delta * m_wheelLines / 120;  // rounds toward zero
    const UINT key = count > 0 ? VK_UP : VK_DOWN;
    for (int i = 0; i < std::abs(count); ++i) PostMessage(WM_KEYDOWN, key, static_cast<LPARAM>(key));
    return TRUE;
}

void CVqGridCtrl::OnFixedColumnClick(const CellId& cell) {
    if (!IsValidCell(cell.row, cell.col)) return;
    // The mode is set before OnSelecting runs: 1 for a cell in the header rows and 3 for one below
    // them.
    m_mouseMode = cell.row < GetFixedRowCount() ? 1 : 3;
    OnSelecting(cell);
}

// ---- Drags -------------------------------------------------------------------------------

int CVqGridCtrl::DragTargetColumn(const CRect& dragRect) {
    const CellRange visible = GetVisibleCellRange();
    int hit = -1;
    for (int column = std::max(visible.minCol, GetFixedColumnCount()); column < visible.maxCol; ++column) {
        CPoint origin;
        if (!GetCellOrigin(0, column, origin)) continue;
        const int width = GetColumnWidth(column);
        // The test range is shifted half a width to the left, so the closest column edge wins: a
        // column at 100 and 60 wide is hit while the dragged left edge is between 71 and 129.
        if (dragRect.left > origin.x - width / 2 && dragRect.left < origin.x + width - width / 2) {
            hit = column;
            break;
        }
    }
    if (hit < 0) {
        // With no column hit, the timer runs to scroll the grid; the next hit stops it.
        SetTimer(kAutoScrollTimerId, kAutoScrollDelayMs, nullptr);
        return -1;
    }
    KillTimer(kAutoScrollTimerId);
    // Over the dragged column itself there is no target, so the marker does not move there.
    if (hit == m_buttonDownCell.col) return -1;
    CPoint origin;
    GetCellOrigin(0, hit, origin);
    const CRect area = GetGridClientRect();
    const CRect marker(origin.x - 1, area.top, origin.x + 2, area.bottom + GetSystemMetrics(SM_CYHSCROLL));
    // The marker is repainted just when it changes place, which avoids flicker as the mouse moves.
    if (marker != m_dropMarker) {
        if (!m_dropMarker.IsRectEmpty()) {
            CRect old = m_dropMarker;
            old.InflateRect(2, 0);
            InvalidateRect(&old);
        }
        m_dropMarker = marker;
        if (CDC* dc = GetDrawDC()) {
            CEnvironment* environment = GetEnvironment();
            const CLineAttr* back = environment ? environment->FindColorItem(4) : nullptr;
            // The marker takes the inverse of the background colour, and the mask clears the high
            // byte so that a plain RGB value remains. Without a colour item this gives white.
            dc->FillSolidRect(&marker, ~(back ? back->GetColor() : 0) & 0xFFFFFF);
            GetDrawWindow()->ReleaseDC(dc);
        }
    }
    return hit;
}

// Runs the whole drag inside its own message loop and returns TRUE once a drop was carried out or
// tried. FALSE tells OnLButtonDown to treat the press as a click. Mode 13 drags a row and any
// other mode a column.
BOOL CVqGridCtrl::TrackCellDrag(UINT, int x, int y) {
    CRect cellRect;
    if (!GetCellRect(m_buttonDownCell.row, m_buttonDownCell.col, cellRect)) return FALSE;
    const bool rowDrag = m_mouseMode == 13;
    const void* stock = nullptr;
    CRect bounds = cellRect;
    if (rowDrag) {
        // Row drags are refused from the header rows, on pages after the first and while
        // IsSortColumnMoved holds. The mode stays as the caller set it.
        if (IsSortColumnMoved() || m_buttonDownCell.row < GetFixedRowCount() || m_pages.m_currentPage > 0) return FALSE;
        bounds = GetGridClientRect();
        // A row can be picked up by the column with id 10047 or by one without a column object.
        if (CGridColumn* column = GetColumn(m_buttonDownCell.col); column && column->m_id != 10047) return FALSE;
        stock = GetCurrentStock();
        if (!stock) return FALSE;
    }
    CRect screenCell = cellRect;
    ClientToScreen(&screenCell);
    // The drag window draws the cell through the grid; a column drag keeps
    // the mouse on the cell's band, a row drag leaves it free.
    CDragImageWnd::SetCellPainter([](CWnd* owner, CDC* dc, int row, int column, const CRect& rect) {
        auto* grid = dynamic_cast<CVqGridCtrl*>(owner);
        // The painter gets just a window, so one that is not a grid is turned down here.
        if (!grid) return false;
        grid->DrawCell(dc, row, column, rect, FALSE, 3);
        return true;
    });
    auto* dragWindow = new CDragImageWnd;
    if (!dragWindow->CreateDragWnd(screenCell, screenCell, this, m_buttonDownCell.row, m_buttonDownCell.col, rowDrag, 0)) {
        // The object is deleted by hand because its window was not created. After a successful
        // creation DestroyWindow deletes it, so the pointer must not be used past that call.
        delete dragWindow;
        ::ClipCursor(nullptr);
        return FALSE;
    }
    SetCapture();
    int dx = 0, dy = 0, target = -1;
    RunCaptureLoop(this, [&](const MSG& msg) {
        switch (msg.message) {
            // Returning false ends the loop; the code after it then works from the last dx, dy and
            // target.
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN: return false;
            case WM_KEYDOWN: return msg.wParam != VK_ESCAPE;
            case WM_MOUSEMOVE: {
                // With the capture held the mouse can be left of or above the window, so the
                // halves are read as signed: 65531 means -5.
                const CPoint point(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
                dx = point.x - x;
                dy = point.y - y;
                CRect moved = cellRect;
                moved.OffsetRect(point.x - moved.CenterPoint().x, point.y - moved.CenterPoint().y);
                CRect screen = moved;
                ClientToScreen(&screen);
                dragWindow->MoveWindow(&screen);
                if (!dragWindow->IsWindowVisible() && (dx > 0 || dy > 0)) dragWindow->ShowWindow(SW_SHOWNA);
                if (rowDrag) {
                    const CellId over = GetCellFromPoint(point.x, point.y, TRUE);
                    if (IsValidCell(over.row, over.col) && over.row != m_buttonDownCell.row) {
                        CRect first;
                        GetCellRect(over.row, 0, first);
                        // For a row drag the marker holds the first cell of the row under the
                        // mouse, and a change of row repaints the old one.
                        if (first != m_dropMarker) {
                            if (!m_dropMarker.IsRectEmpty()) InvalidateRect(&m_dropMarker);
                            m_dropMarker = first;
                        }
                    }
                } else {
                    target = DragTargetColumn(moved);
                }
                return true;
            }
            default: return true;
        }
    });
    if (GetCapture() == this) ReleaseCapture();
    dragWindow->DestroyWindow();  // frees the mouse and deletes the window object
    if (!m_dropMarker.IsRectEmpty()) {
        // The column marker was painted straight onto the window, so its area is invalidated, with
        // the same 2 pixel margin as during the drag.
        CRect old = m_dropMarker;
        if (!rowDrag) old.InflateRect(2, 0);
        InvalidateRect(&old);
        m_dropMarker.SetRectEmpty();
    }
    // These are the offsets at the last mouse move, so coming back to the exact press point counts
    // as not moved.
    if (dx == 0 && dy == 0) {
        m_mouseMode = 0;
        return FALSE;
    }
    if (!rowDrag) {
        if (target < 0) {
            m_mouseMode = 0;
            return FALSE;
        }
        MoveColumn(m_buttonDownCell.col, target, 0);
    } else {
        POINT cursor{0, 0};
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // Inside the grid the row is moved to the row under the cursor; outside it, the stock is
        // offered to the drop receiver view.
        if (GetGridClientRect().PtInRect(cursor)) {
            const CellId over = GetCellFromPoint(cursor.x, cursor.y, TRUE);
            if (IsValidCell(over.row, over.col) && over.row >= GetFixedRowCount())
                MoveRow(m_buttonDownCell.row, over.row, nullptr);
        } else if (CWnd* receiver = FindDropReceiverView(); receiver && ::IsWindow(receiver->GetSafeHwnd())) {
            GridDropRecord record{1, this, stock};
            // The record lives on this stack frame, so the message has to be sent and not posted.
            receiver->SendMessage(kDropStockMessage, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                                  reinterpret_cast<LPARAM>(&record));
        }
    }
    m_mouseMode = 0;
    return TRUE;
}

BOOL CVqGridCtrl::MoveColumn(int from, int to, int) {
    const int fixed = GetFixedColumnCount(), count = GetColumnCount();
    // Dropping in front of the next column would leave the order as it is, so it is refused along
    // with fixed columns and indexes out of range.
    if (from < fixed || to < fixed || from >= count || to >= count || from == to || to == from + 1) return FALSE;
    // The column lands in front of `to`.
    const int landing = to > from ? to - 1 : to;
    for (CGridRow* row : m_rows) {
        // Rows whose cell count differs from the column count are left alone, since the indexes
        // would not fit them.
        if (!row || static_cast<int>(row->cells.size()) != count) continue;
        CGridCell* moved = row->cells[static_cast<size_t>(from)];
        row->cells.erase(row->cells.begin() + from);
        row->cells.insert(row->cells.begin() + landing, moved);
    }
    if (static_cast<int>(m_columnWidths.size()) == count) {
        const UINT width = m_columnWidths[static_cast<size_t>(from)];
        m_columnWidths.erase(m_columnWidths.begin() + from);
        m_columnWidths.insert(m_columnWidths.begin() + landing, width);
    }
    // The sort index follows its column. After a move from 2 to 5, sort column 2 becomes 4, 3
    // becomes 2 and 4 becomes 3; columns outside the moved span keep their index.
    if (m_sortColumn == from) m_sortColumn = static_cast<int16_t>(landing);
    else if (from < to && m_sortColumn > from && m_sortColumn <= landing) --m_sortColumn;
    else if (from > to && m_sortColumn >= landing && m_sortColumn < from) ++m_sortColumn;
    // The hook gets the final index and not the drop position, and it runs when cells, widths and
    // sort column already match the new order.
    OnColumnMoved(from, landing);
    ResetScrollBars();
    InvalidateGrid();
    return TRUE;
}
