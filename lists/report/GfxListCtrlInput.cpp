// Mouse, keyboard and in-place editing of the report list.
#include <algorithm>

#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxInPlaceCombo.h"
#include "lists/report/GfxInPlaceEdit.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"

namespace {
// Turns window messages, reflected notifications and key presses on the list into cell focus,
// category toggling and in-place editing. WindowProc and OnChildNotify receive the input,
// HitTestCell and GetCellRect translate between points and cells, and OpenEditorByMask picks an
// editor from the column masks. OnEndEdit then stores the typed text, and OnEditNavigate moves on
// to another cell. m_focusColumn and the list view's focused row together name the current cell.
// m_focusBeforePress has to be recorded before the base class handles the button press, because
// OnClick later compares it with the clicked row.
constexpr UINT kEditorId = 104;
}  // namespace

// Cases that break still reach the base class at the end, so they only add work ahead of the
// default handling. Cases that return have either called the base class themselves or suppress it.
LRESULT CGfxListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Going through SHORT keeps the sign, so a point left of or above the client area stays
    // negative instead of turning into a value near 65535.
    const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // The list view creates its header while the base class handles WM_CREATE, so the
            // header can be subclassed only afterwards.
            SubclassHeader();
            return r;
        }
        case WM_PAINT: {
            if (GetItemCount() == 0) {
                PaintEmptyText();
                return 0;
            }
            PaintFullWidthRows();
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            if (m_style & kGfxScrollBarsAlways) {
                // Row 0 exists here because an empty list has already returned. The horizontal bar
                // is enabled once that row is at least as wide as the client area, the same limit
                // UpdateScrollBars uses.
                CRect first;
                GetItemRect(0, &first, LVIR_BOUNDS);
                ::EnableScrollBar(m_hWnd, SB_HORZ, first.Width() >= m_clientWidth ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
            }
            return r;
        }
        case WM_ERASEBKGND: {
            // The background image covers the rows; nothing to erase.
            if (m_bkImages) return TRUE;
            CRect client;
            GetClientRect(&client);
            if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) dc->FillSolidRect(&client, m_rowBackColor);
            // TRUE reports the background as erased, and the base class is not asked to erase it
            // again.
            return TRUE;
        }
        case WM_SIZE: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // OnSize reads item rectangles and the page count, so the list view must have taken on
            // its new size first.
            OnSize();
            return r;
        }
        case WM_LBUTTONDOWN:
            // The base class moves the focus to the pressed row, so the old focus has to be saved
            // before it runs.
            m_focusBeforePress = GetNextItem(-1, LVNI_FOCUSED);
            if (GetFocus() != this) SetFocus();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Taking the focus pulls it away from a child editor before the rows beneath that
            // editor move.
            if (GetFocus() != this) SetFocus();
            if (m_style & kGfxCellTips) m_tip.Hide();
            break;
        case WM_LBUTTONDBLCLK:
            SetFocus();
            if (m_categories) {
                int position = -1;
                const int row = HitTestCell(point, &position);
                // Position 0 is left out because OnClick already toggles a category row there;
                // toggling again would flip it back.
                if (row >= 0 && position > 0 && IsCategoryRow(row)) {
                    ToggleCategory(row);
                    return 0;
                }
            }
            break;
        case WM_MOUSEMOVE: OnMouseMoveTip(static_cast<UINT>(wParam), point); break;
        case WM_KEYDOWN:
            if ((m_style & kGfxCellTips) && m_tip.GetSafeHwnd() && m_tip.IsWindowVisible()) m_tip.Hide();
            // A true result swallows the key. Otherwise the list view gets it for its own
            // handling.
            if ((wParam == VK_LEFT || wParam == VK_RIGHT) && OnKeyArrow(static_cast<UINT>(wParam))) return 0;
            break;
        case WM_GFX_EDITNAVIGATE: {
            // lParam points to two ints, the row and then the position. They are read during the
            // call, so the sender has to keep them alive until it returns.
            const int* cell = reinterpret_cast<const int*>(lParam);
            if (cell) OnEditNavigate(static_cast<int>(wParam), cell[0], cell[1]);
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case ID_GFX_SORT_ASCENDING: OnSortAscending(); return 0;
                case ID_GFX_SORT_DESCENDING: OnSortDescending(); return 0;
                case ID_GFX_SHOW_COLUMNS: OnShowColumns(); return 0;
                case ID_GFX_COLUMN_FORMAT: OnColumnFormat(); return 0;
                default: break;
            }
            break;
        // The colours are copied for this class's own painting, and the message still goes on so
        // that the list view stores them too.
        case LVM_SETTEXTCOLOR: m_textColor = static_cast<COLORREF>(lParam); break;
        case LVM_SETTEXTBKCOLOR: m_rowBackColor = static_cast<COLORREF>(lParam); break;
        case LVM_SETBKCOLOR: m_listBackColor = static_cast<COLORREF>(lParam); break;
        case LVM_SETIMAGELIST:
            if (wParam == LVSIL_STATE) {
                auto* images = reinterpret_cast<CImageList*>(lParam);
                m_stateImageWidth = images ? images->GetImageSize().cx : 0;
            }
            break;
        default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// Handles notifications the list sent to its parent and that were reflected back. TRUE marks one
// as dealt with here; other codes take the base class route.
BOOL CGfxListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_NOTIFY) return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    switch (hdr->code) {
        case NM_CLICK:
            if (pResult) *pResult = 1;
            OnClick();
            return TRUE;
        case LVN_COLUMNCLICK:
            OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
            if (pResult) *pResult = 0;
            return TRUE;
        case LVN_GETDISPINFOA:
            // Without a bound record source the text request is left to the base class route.
            if (!m_recordBound) break;
            OnGetRecordText(reinterpret_cast<NMLVDISPINFO*>(lParam));
            if (pResult) *pResult = 0;
            return TRUE;
        default: break;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// Returns the row and stores the column position, or gives -1 for both when no cell is hit.
// Outside report view there are no columns, so the position is 0 and the list view does the test.
int CGfxListCtrl::HitTestCell(CPoint point, int* position) const {
    if (position) *position = -1;
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) {
        if (position) *position = 0;
        return HitTest(point);
    }
    const int count = GetItemCount();
    const int top = GetTopIndex();
    // GetCountPerPage counts fully visible rows, so adding it to the top index also covers a
    // partly visible last row. With no items, last is -1 and the loop does not run.
    const int last = std::min(count - 1, top + GetCountPerPage());
    for (int row = top; row <= last; ++row) {
        CRect bounds;
        if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || point.y < bounds.top || point.y >= bounds.bottom) continue;
        int left = bounds.left;
        for (int p = 0; p < GetColumnCount(); ++p) {
            const int width = GetColumnWidth(p);
            // Both edges count, so a point on a shared border belongs to the left column: with
            // widths 50 and 80 starting at 0, x = 50 gives position 0.
            if (point.x >= left && point.x <= left + width) {
                if (position) *position = p;
                return row;
            }
            left += width;
        }
        // The row was found but the point lies beside its columns. No other row shares this
        // height, so the search ends.
        return -1;
    }
    return -1;
}

// Combines HitTestCell with GetCellRect and clips the right edge to the client area. A column too
// narrow for GetCellRect counts as a miss, and the outputs are written only on success.
int CGfxListCtrl::CellRectFromPoint(CPoint point, CRect* rect, int* position) const {
    CRect client;
    GetClientRect(&client);
    if (point.x > client.right) return -1;
    int p = -1;
    const int row = HitTestCell(point, &p);
    if (row < 0 || p < 0) return -1;
    CRect cell;
    if (!GetCellRect(row, p, &cell)) return -1;
    cell.right = std::min(cell.right, client.right);
    if (rect) *rect = cell;
    if (position) *position = p;
    return row;
}

// Columns narrower than 5 pixels are treated as hidden and have no rectangle. The left edge starts
// at the row's own left, which already includes the scroll: a row starting at -40 with widths 100
// and 60 puts position 1 at 60 to 120.
bool CGfxListCtrl::GetCellRect(int row, int position, CRect* rect) const {
    if (position < 0 || position >= GetColumnCount() || GetColumnWidth(position) < 5 || !rect) return false;
    CRect bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
    int left = bounds.left;
    for (int p = 0; p < position; ++p) left += GetColumnWidth(p);
    *rect = CRect(left, bounds.top, left + GetColumnWidth(position), bounds.bottom - 1);
    return true;
}

bool CGfxListCtrl::EnsureColumnVisible(int position) {
    if (position < 0 || position >= GetColumnCount() || GetColumnWidth(position) < 5) return false;
    // The column's edges in client coordinates: the rows start left of the
    // client area by the horizontal scroll.
    POINT origin{0, 0};
    GetOrigin(&origin);
    // With a scroll of 100 and widths 80 and 120, position 1 starts at -100 + 80 = -20, and the
    // list scrolls by -20 to bring that edge to 0.
    int left = -origin.x;
    for (int p = 0; p < position; ++p) left += GetColumnWidth(p);
    const int right = left + GetColumnWidth(position);
    CRect client;
    GetClientRect(&client);
    if (left < client.left) Scroll(CSize(left - client.left, 0));
    else if (right > client.right) Scroll(CSize(right - client.right, 0));
    return true;
}

// Opens a text editor over the cell and returns it, or null when the cell cannot be shown or the
// window cannot be created.
CWnd* CGfxListCtrl::EditCell(int row, int position, bool byMouse) {
    // Scrolling comes before measuring, since it moves the rectangles read below.
    if (!EnsureVisible(row, TRUE) || !EnsureColumnVisible(position)) return nullptr;
    CRect cell, bounds, client;
    if (!GetCellRect(row, position, &cell) || !GetItemRect(row, &bounds, LVIR_BOUNDS)) return nullptr;
    GetClientRect(&client);
    CRect rect(cell.left + 6, bounds.top + 1, std::min<int>(cell.right - 6, client.right), bounds.bottom - 2);
    LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
    GetColumn(position, &col);
    DWORD style = WS_CHILD | WS_VISIBLE;
    // The editor takes over the column's alignment, so the text does not jump sideways when
    // editing starts.
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) style |= ES_RIGHT | ES_MULTILINE;
    else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) style |= ES_CENTER | ES_MULTILINE;
    auto* edit = new CGfxInPlaceEdit(row, position, GetCellText(row, position), byMouse);
    if (!edit->Create(style, rect, this, kEditorId)) {
        // A failed Create leaves the object with this method, which must delete it. After success
        // it is handed back and not deleted here.
        delete edit;
        return nullptr;
    }
    if (m_style & kGfxOwnerFormats) {
        CGfxCellInfo info;
        info.kind = kGfxCellFormat;
        info.controlId = GetDlgCtrlID();
        info.item = row;
        info.column = GetColumnId(position);
        info.itemData = static_cast<LPARAM>(GetItemData(row));
        info.text = GetCellText(row, position);
        if (QueryOwner(&info)) {
            edit->SetFont(FontForReply(info.replyFlags, info.font), FALSE);
            if (info.replyFlags & kGfxReplyColor) {
                CHARRANGE keep{0, 0};
                edit->GetSel(keep);
                CHARFORMAT cf{};
                cf.cbSize = sizeof cf;
                cf.dwMask = CFM_COLOR;
                cf.crTextColor = info.color;
                // A character format applies to the selection, so the whole text is selected for
                // colouring and the earlier selection is then put back.
                edit->SetSel(0, -1);
                edit->SetSelectionCharFormat(cf);
                edit->SetSel(keep);
            }
        }
    }
    return edit;
}

// Opens a combo over the cell, filled with choices from the owner. No list opens if the owner
// declines, so QueryOwner runs before the combo is allocated.
CWnd* CGfxListCtrl::ShowCellList(int row, int position, bool dropDown, bool byMouse) {
    if (!EnsureVisible(row, TRUE) || !EnsureColumnVisible(position)) return nullptr;
    CRect cell, bounds, client;
    if (!GetCellRect(row, position, &cell) || !GetItemRect(row, &bounds, LVIR_BOUNDS)) return nullptr;
    GetClientRect(&client);
    std::vector<CString> choices;
    CGfxCellInfo info;
    info.kind = kGfxCellChoices;
    info.controlId = GetDlgCtrlID();
    info.item = row;
    info.column = GetColumnId(position);
    info.itemData = static_cast<LPARAM>(GetItemData(row));
    info.textLimit = 128;
    info.text = GetCellText(row, position);
    info.choices = &choices;
    if (!QueryOwner(&info)) return nullptr;
    // The choices are moved into the combo, so the local vector must not be read after this.
    // info.text is used as the owner left it, and it also goes into the format query below.
    auto* combo = new CGfxInPlaceCombo(row, position, info.text, std::move(choices), dropDown, byMouse);
    combo->SetFlat(!m_categories);
    if (m_style & kGfxOwnerFormats) {
        CGfxCellInfo format;
        format.kind = kGfxCellFormat;
        format.controlId = GetDlgCtrlID();
        format.item = row;
        format.column = info.column;
        format.itemData = info.itemData;
        format.text = info.text;
        if (QueryOwner(&format)) {
            combo->SetListFont(FontForReply(format.replyFlags, format.font));
            if (format.replyFlags & kGfxReplyColor) combo->SetTextColor(format.color);
        }
    }
    CRect rect(cell.left + 6, bounds.top + 1, std::min<int>(cell.right, client.right), bounds.bottom - 2);
    if (!combo->CreateEditor(rect, this, kEditorId)) {
        delete combo;
        return nullptr;
    }
    return combo;
}

void CGfxListCtrl::ClearSelection() {
    // The search resumes after row i, so clearing that row does not disturb the walk.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// Keeps both bars on screen and greys out the ones not needed. It compares against m_clientWidth,
// so OnSize must store the new width before calling it.
void CGfxListCtrl::UpdateScrollBars() {
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
    const int count = GetItemCount();
    ::EnableScrollBar(m_hWnd, SB_VERT, count < GetCountPerPage() ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    CRect first;
    const bool narrow = count == 0 || !GetItemRect(0, &first, LVIR_BOUNDS) || first.Width() < m_clientWidth;
    ::EnableScrollBar(m_hWnd, SB_HORZ, narrow ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
}

void CGfxListCtrl::OnSize() {
    CRect client;
    GetClientRect(&client);
    m_clientWidth = client.Width();
    if (m_style & kGfxScrollBarsAlways) UpdateScrollBars();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    int position = -1;
    // The cell under the cursor and its neighbours above and below are redrawn with their
    // background after the resize.
    const int row = HitTestCell(cursor, &position);
    if (row < 0) return;
    RepaintCell(row, position, true);
    if (row > 0) RepaintCell(row - 1, position, true);
    if (row + 1 < GetItemCount()) RepaintCell(row + 1, position, true);
}

void CGfxListCtrl::RepaintCell(int row, int position, bool erase) {
    CRect cell;
    // A position of -1 or a hidden column fails in GetCellRect and nothing is invalidated, so
    // callers may pass a focus column that is not set.
    if (GetCellRect(row, position, &cell)) InvalidateRect(&cell, erase);
}

// The first matching mask wins: edit, then drop list, then drop-down. A column with none of these
// bits opens nothing.
void CGfxListCtrl::OpenEditorByMask(int row, int position, bool byMouse) {
    const int id = GetColumnId(position);
    if (HasBit(m_masks[kMaskEdit], id)) EditCell(row, position, byMouse);
    else if (HasBit(m_masks[kMaskDropList], id)) ShowCellList(row, position, false, byMouse);
    else if (HasBit(m_masks[kMaskDropDown], id)) ShowCellList(row, position, true, byMouse);
}

bool CGfxListCtrl::OnClick() {
    // OnChildNotify passes no point, so the click position is taken from the current cursor.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    int position = -1;
    const int row = HitTestCell(cursor, &position);
    if (row < 0) return true;
    if (m_categories && position == 0 && IsCategoryRow(row)) {
        ToggleCategory(row);
        return true;
    }
    if (position != m_focusColumn) {
        RepaintCell(row, m_focusColumn);
        m_focusColumn = position;
        RepaintCell(row, m_focusColumn);
    }
    // The list view selects the pressed row before it reports the click: the
    // row focused before the press decides between selecting and editing.
    const bool wasFocused = m_focusBeforePress == row;
    // The saved row is used up here, so a later click cannot reuse a stale value.
    m_focusBeforePress = -1;
    // With row 3 focused, a click on row 5 only selects it; the next click on row 5 finds 5 saved
    // and opens the editor.
    if (!wasFocused) {
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (!IsCategoryRow(row)) {
        OpenEditorByMask(row, position, true);
    }
    return true;
}

void CGfxListCtrl::SetCellTextEverywhere(int row, int position, const char* text) {
    if (!m_categories) {
        SetItemText(row, position, text);
        return;
    }
    // Under categories a record may appear on several rows. Rows with equal item data are treated
    // as the same record and updated together, except for the category rows.
    const LPARAM data = static_cast<LPARAM>(GetItemData(row));
    for (int i = 0; i < GetItemCount(); ++i)
        if (static_cast<LPARAM>(GetItemData(i)) == data && !IsCategoryRow(i)) SetItemText(i, position, text);
}

void CGfxListCtrl::OnEndEdit(int row, int position, const char* text) {
    // Null text means there is nothing to store, which is different from an empty string.
    if (!text) return;
    std::vector<int> rows;
    // The rows are gathered before the owner is asked, so a selection change during a query cannot
    // alter which rows are written.
    const bool all = (m_style & kGfxEditAllSelected) && GetSelectedCount() > 1;
    if (all)
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
    else
        rows.push_back(row);
    const int id = GetColumnId(position);
    for (int r : rows) {
        CGfxCellInfo info;
        info.kind = kGfxCellEdited;
        info.controlId = GetDlgCtrlID();
        info.item = r;
        info.column = id;
        info.itemData = static_cast<LPARAM>(GetItemData(r));
        info.text = text;
        // On acceptance the owner's version of the text is stored. Otherwise the cell is set to
        // request its text whenever it is displayed.
        if (QueryOwner(&info)) SetCellTextEverywhere(r, position, info.text);
        else SetCellTextEverywhere(r, position, LPSTR_TEXTCALLBACK);
    }
    if (all) SetFocus();
}

// Searches from the neighbouring cell onwards, never the starting cell, and wraps at row ends.
// With three columns, going forward from row 2, position 2 continues at row 3, position 0. The
// outputs are written only on success.
bool CGfxListCtrl::FindEditable(int row, int position, bool forward, int* outRow, int* outPosition) const {
    const int rows = GetItemCount(), columns = GetColumnCount();
    const DWORD editors = m_masks[kMaskEdit] | m_masks[kMaskDropList] | m_masks[kMaskDropDown];
    int r = row, p = position;
    while (true) {
        p += forward ? 1 : -1;
        if (p >= columns) p = 0, ++r;
        if (p < 0) p = columns - 1, --r;
        // Running off either end of the list stops the search. The column test also stops it
        // before GetColumnId is asked about a list without columns.
        if (r < 0 || r >= rows || columns == 0) return false;
        if (HasBit(editors, GetColumnId(p))) {
            *outRow = r;
            *outPosition = p;
            return true;
        }
    }
}

void CGfxListCtrl::OnEditNavigate(int code, int row, int position) {
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    switch (code) {
        case 0:
        case 1: {
            int r = -1, p = -1;
            if (!FindEditable(row, position, code == 0, &r, &p)) return;
            m_focusColumn = p;
            // A single selection follows the move, while a multiple selection is kept so that an
            // edit can still apply to it.
            if (GetSelectedCount() == 1 && GetNextItem(-1, LVNI_SELECTED) != r) ClearSelection();
            SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            // FindEditable looks only at columns, so it can land on a category row, which is
            // selected but not edited.
            if (!IsCategoryRow(r)) OpenEditorByMask(r, p, false);
            return;
        }
        case 2:
        case 3: {
            // Codes 2 and 3 move the focus column left and right without changing the row.
            const int next = m_focusColumn + (code == 2 ? -1 : 1);
            if (next < 0 || next >= GetColumnCount()) return;
            m_focusColumn = next;
            CRect bounds;
            if (const int sel = GetNextItem(-1, LVNI_SELECTED); sel >= 0 && GetItemRect(sel, &bounds, LVIR_BOUNDS)) {
                bounds.bottom -= 1;
                InvalidateRect(&bounds, FALSE);
            }
            EnsureColumnVisible(next);
            return;
        }
        case 4:
        case 5: {
            if (focused < 0) return;
            // Codes 4 and 5 move the row focus up and down and stop at the ends of the list.
            const int target = focused + (code == 4 ? -1 : 1);
            if (target < 0 || target >= GetItemCount()) return;
            if (GetSelectedCount() == 1) SetItemState(focused, 0, LVIS_SELECTED | LVIS_FOCUSED);
            SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return;
        }
        default: return;
    }
}

bool CGfxListCtrl::OnKeyArrow(UINT key) {
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    const int last = GetColumnCount() - 1;
    // At the first or last column the key is swallowed, so the list view does not scroll sideways
    // instead.
    if (key == VK_LEFT && m_focusColumn <= 0) return true;
    if (key == VK_RIGHT && m_focusColumn >= last) return true;
    const int old = m_focusColumn;
    m_focusColumn += key == VK_LEFT ? -1 : 1;
    if (focused >= 0 && EnsureColumnVisible(m_focusColumn)) {
        RepaintCell(focused, old);
        RepaintCell(focused, m_focusColumn);
    }
    // Without a focused row the column still changes, but the key is passed on to the list view.
    return focused >= 0;
}

// Catches Enter before normal dispatch, and only when it is aimed at the list itself, so Enter
// typed in a child editor is untouched. A category row is toggled first, then an editable cell is
// opened, and only then is the parent notified.
BOOL CGfxListCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && (m_style & (kGfxEnterEdits | kGfxEnterNotifies)))
        if (pMsg->hwnd == m_hWnd) {
            const int row = GetNextItem(-1, LVNI_SELECTED);
            if (m_categories && row >= 0 && IsCategoryRow(row)) {
                ToggleCategory(row);
                return TRUE;
            }
            if (row >= 0 && m_focusColumn >= 0 && (m_style & kGfxEnterEdits)) {
                const int id = GetColumnId(m_focusColumn);
                if (HasBit(m_masks[kMaskEdit] | m_masks[kMaskDropList] | m_masks[kMaskDropDown], id)) {
                    OpenEditorByMask(row, m_focusColumn, false);
                    return TRUE;
                }
            }
            if (m_style & kGfxEnterNotifies) {
                // Enter is reported to the parent as a double click. SendMessage returns only
                // after it is handled, so the header can live on the stack.
                NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_DBLCLK};
                if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
                return TRUE;
            }
        }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CGfxListCtrl::OnMouseMoveTip(UINT flags, CPoint point) {
    // A nonzero flags value means a button, Shift or Ctrl is down. The focus test also keeps tips
    // away while an editor is open and focused.
    if (!(m_style & kGfxCellTips) || flags != 0 || !m_tip.GetSafeHwnd() || GetFocus() != this) return;
    CRect cell;
    int position = -1;
    const int row = CellRectFromPoint(point, &cell, &position);
    if (row < 0) return;
    if (m_categories && (position == 0 || IsCategoryRow(row))) return;
    int offset = 6;
    if (position == 0) {
        CRect label;
        GetItemRect(row, &label, LVIR_LABEL);
        // In the first column the text starts at the label, after any icons: a label 22 pixels
        // into the cell gives 25, and Show receives 24.
        offset = label.left - cell.left + 3;
    }
    cell.top -= 1;
    if ((m_style & kGfxImageColumns) && HasBit(m_masks[kMaskImage], GetColumnId(position))) return;
    m_tip.Show(cell, GetCellText(row, position), offset - 1);
}

void CGfxListCtrl::SetFocusColumn(int position) {
    // The focused row is repainted for the old column and again for the new one, so the focus mark
    // moves without redrawing the whole row.
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0) RepaintCell(focused, m_focusColumn);
    m_focusColumn = position;
    if (focused >= 0) RepaintCell(focused, m_focusColumn);
}
