// Drawing and input of the extended list engine.
#include <algorithm>
#include <vector>

#include "controls/NuvMenu.h"
#include "lists/ext/ListCtrlExImpl.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"

namespace {

// With none of these styles set there is no hot-item tracking at all.
constexpr DWORD kHotStyles = LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT;

// Masking first removes the image and other flags that share the format word; anything but right
// or centre counts as left.
UINT Alignment(int fmt) {
    switch (fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: return DT_RIGHT;
        case LVCFMT_CENTER: return DT_CENTER;
        default: return DT_LEFT;
    }
}

}  // namespace

// Paints a whole row cell by cell in display order. Backgrounds, images and text are all drawn
// here, using physical column indexes, that is, the native control's own numbering, in which
// hidden columns don't appear.
void CListCtrlExImpl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc || !m_list) return;
    const int item = static_cast<int>(dis->itemID);
    const UINT state = m_list->GetItemState(item, 0xFFFF);
    const bool hasFocus = CWnd::GetFocus() == m_list;
    const bool selectedFocus = (state & LVIS_SELECTED) && hasFocus;
    // A selection without focus stays marked only when the list has LVS_SHOWSELALWAYS; otherwise
    // the row is painted as if unselected.
    const bool selectedNoFocus = (state & LVIS_SELECTED) && !hasFocus && (m_list->GetStyle() & LVS_SHOWSELALWAYS);
    const bool fullRow = (m_extendedStyle & LVS_EX_FULLROWSELECT) != 0;
    const COLORREF background = static_cast<COLORREF>(Native(LVM_GETBKCOLOR));
    const COLORREF textColor = static_cast<COLORREF>(Native(LVM_GETTEXTCOLOR));
    const COLORREF selection = selectedFocus && item == m_hotItem ? m_hotColor : GetSysColor(COLOR_HIGHLIGHT);
    // Two-click activation marks selected rows as hot wherever the pointer is; one-click
    // activation needs the underline style too and marks just the row under the pointer.
    const bool hot = ((m_extendedStyle & LVS_EX_TWOCLICKACTIVATE) && (state & LVIS_SELECTED)) ||
                     ((m_extendedStyle & LVS_EX_ONECLICKACTIVATE) && (m_extendedStyle & LVS_EX_UNDERLINEHOT) &&
                      item == m_hotItem);
    CFont underlined;
    CFont* oldFont = nullptr;
    if (hot) {
        LOGFONT lf{};
        if (m_list->GetFont() && m_list->GetFont()->GetLogFont(&lf)) {
            lf.lfUnderline = 1;
            underlined.CreateFontIndirect(&lf);
            // The underlined font is local, so the old one must be selected back before this
            // method returns.
            oldFont = dc->SelectObject(&underlined);
        }
    }
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect bounds;
    m_list->GetItemRect(item, &bounds, LVIR_BOUNDS);
    const int count = m_list->GetHeaderCtrl() ? m_list->GetHeaderCtrl()->GetItemCount() : 0;
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) m_list->GetHeaderCtrl()->GetOrderArray(order.data(), count);
    // m_sortColumn is a logical column number plus one, with a sign that is dropped here: 3 and -3
    // both mean logical column 2, and 0 means no sorting. A hidden sort column gives -1, which
    // matches no cell.
    const int sortedPhysical = (m_sortColumn != 0 && IsColumnVisible(std::abs(m_sortColumn) - 1))
                                   ? PhysicalIndex(std::abs(m_sortColumn) - 1)
                                   : -1;
    // Read by DrawStateIcon, which blends the state image when the row is selected and the list
    // has focus.
    m_focusBlend = selectedFocus;
    CRect focusBox;  // the selection box of the label column without full-row select
    int left = bounds.left;
    for (int position = 0; position < count; ++position) {
        // The header lists physical columns from left to right, so left can simply grow by each
        // width even after columns were dragged.
        const int physical = order[static_cast<size_t>(position)];
        const int width = static_cast<int>(Native(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(physical)));
        const CRect cell(left, bounds.top, left + width, bounds.bottom);
        left += width;
        const COLORREF back = (m_tintEnabled && physical == sortedPhysical) ? m_tintColor : background;
        // The label column carries the selection box: native column 0, or
        // the column displayed first in leftmost-label mode.
        const bool labelColumn = m_labelInLeftmost ? position == 0 : physical == 0;
        const bool selected = selectedFocus || selectedNoFocus;
        COLORREF text = hot ? m_hotColor : textColor;
        LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
        // Native reaches the control itself and so takes the physical index; the same message sent
        // to the list would be answered by the engine.
        Native(LVM_GETCOLUMNA, static_cast<WPARAM>(physical), reinterpret_cast<LPARAM>(&col));
        char buffer[512] = {};
        LVITEM lv{LVIF_TEXT, item, physical, 0, 0, buffer, sizeof buffer, 0, 0, 0};
        Native(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
        CRect textRect = cell;
        // The label column gets 2 pixels of padding a side and the others 6.
        textRect.DeflateRect(labelColumn ? 2 : 6, 0, labelColumn ? 2 : 6, 0);
        if (selected && labelColumn && !fullRow) {
            // The box hugs the text on the side the column aligns it to.
            CRect label;
            if (!GetSubItemRect(item, 0, 2, label)) label = cell;
            label.IntersectRect(&label, &cell);
            // Text wider than the padded cell counts only with the width it has there, because it
            // will be drawn with an ellipsis.
            const int textWidth = std::min<int>(dc->GetTextExtent(buffer).cx, std::max<int>(0, textRect.Width()));
            const int fmt = (m_labelInLeftmost && physical != 0) ? col.fmt : m_firstColumnFormat;
            CRect box = label;
            // With a label from 20 to 120 and text 40 wide, the box spans 20 to 68 for left, 72 to
            // 120 for right and 44 to 96 for centred alignment. It never grows beyond the label.
            switch (fmt & LVCFMT_JUSTIFYMASK) {
                case LVCFMT_RIGHT: box.left = std::max<LONG>(label.left, label.right - (textWidth + 8)); break;
                case LVCFMT_CENTER: {
                    const int width = std::min<int>(textWidth + 12, label.Width());
                    box.left = label.left + (label.Width() - width) / 2;
                    box.right = box.left + width;
                    break;
                }
                default: box.right = std::min<LONG>(label.right, label.left + textWidth + 8); break;
            }
            // The cell gets its normal background first, since the selection box may cover just
            // part of it.
            dc->FillSolidRect(&cell, back);
            CRect fill = box;
            if (m_listKind == 1) fill.OffsetRect(18, 0);
            dc->FillSolidRect(&fill, selection);
            // Kept for the focus frame after the loop, which then surrounds the box instead of the
            // whole column.
            focusBox = box;
            text = selectedFocus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (hot ? m_hotColor : textColor);
        } else if (selected && (labelColumn || fullRow)) {
            // With full-row select every cell comes through here, so the selection colour also
            // replaces the tint of the sorted column.
            dc->FillSolidRect(&cell, selection);
            text = selectedFocus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (hot ? m_hotColor : textColor);
        } else {
            dc->FillSolidRect(&cell, back);
        }
        if (labelColumn) {
            // The state image, then the small image, then the label.
            LVITEM head{LVIF_IMAGE | LVIF_STATE, item, 0, 0, LVIS_STATEIMAGEMASK, nullptr, 0, -1, 0, 0};
            // The image index starts at -1, so if the control fills in nothing, DrawSmallIcon
            // draws nothing.
            Native(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&head));
            CRect place;
            if (GetStateIconRect(item, place)) DrawStateIcon(dc, head.state, place);
            if (GetSubItemRect(item, 0, 1, place)) DrawSmallIcon(dc, head.iImage, place);
            // Moves the text to the right of the images; max keeps the padding if the label starts
            // further left.
            if (GetSubItemRect(item, 0, 2, place)) textRect.left = std::max<LONG>(textRect.left, place.left + 2);
        }
        dc->SetTextColor(text);
        if (buffer[0] && textRect.Width() > 0)
            dc->DrawText(buffer, -1, &textRect,
                         DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | Alignment(col.fmt));
    }
    // Must come before the underlined font is destroyed at the end of the method.
    if (oldFont) dc->SelectObject(oldFont);
    if ((state & LVIS_FOCUSED) && hasFocus) {
        // The loop leaves the text colour of its last cell in the device context, so the frame
        // needs its own.
        dc->SetTextColor(textColor);
        CRect focus = bounds;
        const int label = m_labelInLeftmost && count > 0 ? order[0] : 0;
        if (!fullRow) focus.right = bounds.left + static_cast<int>(Native(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(label)));
        // An item that is focused but not selected has no selection box, and its frame then covers
        // the width of the label column.
        if (!fullRow && !focusBox.IsRectEmpty()) focus = focusBox;
        dc->DrawFocusRect(&focus);
    }
    dc->SetBkMode(oldMode);
}

// Answers the drawing stages in turn: the list, the row, each cell, and last the finished cell of
// column 0, whose images are then painted over.
LRESULT CListCtrlExImpl::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    if (!draw) return CDRF_DODEFAULT;
    const DWORD stage = draw->nmcd.dwDrawStage;
    // CDRF_NOTIFYSUBITEMDRAW has the same value as CDRF_NOTIFYITEMDRAW, so one return asks for
    // rows at the first stage and for cells at the second. Without it the cell stages below would
    // not arrive.
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        LRESULT result = CDRF_DODEFAULT;
        if (m_tintEnabled) {
            // iSubItem is physical while the sort column is logical, so the index is converted
            // before the comparison.
            const bool sorted = m_sortColumn != 0 && LogicalIndex(draw->iSubItem) == std::abs(m_sortColumn) - 1;
            // Cells outside the sorted column are given the normal background explicitly, so they
            // don't inherit the tint of another cell.
            draw->clrTextBk = sorted ? m_tintColor : static_cast<COLORREF>(Native(LVM_GETBKCOLOR));
            result = CDRF_NEWFONT;
        }
        // Column 0's images are painted again after the list drew the cell.
        if (draw->iSubItem == 0) result |= CDRF_NOTIFYPOSTPAINT;
        return result;
    }
    if (stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM) && draw->iSubItem == 0) PostPaintColumn0(draw);
    return CDRF_DODEFAULT;
}

// Repaints the strip between the left edge of column 0 and its label, then the state image and the
// small image. It gives up before painting if one of the rectangles can't be had.
void CListCtrlExImpl::PostPaintColumn0(const NMLVCUSTOMDRAW* draw) {
    CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    CRect column0, label, row;
    if (!dc || !m_list || !HeaderItemRect(0, column0) || !m_list->GetSubItemRect(item, 0, LVIR_LABEL, label) ||
        !m_list->GetItemRect(item, &row, LVIR_BOUNDS))
        return;
    const std::vector<int> order = DisplayOrder();
    const bool hasFocus = CWnd::GetFocus() == m_list;
    const bool selected = (m_list->GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    COLORREF colour = static_cast<COLORREF>(Native(LVM_GETBKCOLOR));
    // Applies when another column is displayed before column 0 in a selected row with full-row
    // select; the strip then has to match the selection rather than the tint.
    if (!order.empty() && order.front() != 0 && (m_extendedStyle & LVS_EX_FULLROWSELECT) && selected) {
        if (hasFocus && (m_extendedStyle & kHotStyles) && item == m_hotItem) colour = m_hotColor;
        else if (hasFocus) colour = GetSysColor(COLOR_HIGHLIGHT);
        else if (m_list->GetStyle() & LVS_SHOWSELALWAYS) colour = GetSysColor(COLOR_BTNFACE);
    } else if (m_tintEnabled && m_sortColumn != 0 && LogicalIndex(0) == std::abs(m_sortColumn) - 1) {
        colour = m_tintColor;
    }
    // If the label begins left of the column, max gives an empty strip rather than a reversed one.
    const CRect strip(column0.left, row.top, std::max<LONG>(column0.left, label.left), row.bottom);
    dc->FillSolidRect(&strip, colour);
    m_focusBlend = selected && hasFocus;
    CRect place;
    // GetStateIconRect goes first because its first successful call measures m_stateGap, which the
    // width test then uses.
    if (GetStateIconRect(item, place) && m_stateGap < column0.Width())
        DrawStateIcon(dc, m_list->GetItemState(item, LVIS_STATEIMAGEMASK), place);
    CRect icon;
    if (m_stateGap < column0.Width() && m_list->GetSubItemRect(item, 0, LVIR_ICON, icon)) {
        // Keeps the image from spilling into the next column when column 0 is narrow.
        icon.right = std::min<LONG>(icon.right, column0.right);
        LVITEM head{LVIF_IMAGE, item, 0, 0, 0, nullptr, 0, -1, 0, 0};
        Native(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&head));
        CImageList* images = m_list->GetImageList(LVSIL_SMALL);
        if (images && head.iImage >= 0 && head.iImage < images->GetImageCount() && !icon.IsRectEmpty()) {
            // Saving and restoring the context removes the clip again, which would otherwise cut
            // off whatever is drawn next.
            const int saved = dc->SaveDC();
            dc->IntersectClipRect(&icon);
            images->Draw(dc, head.iImage, POINT{icon.left, icon.top}, ILD_TRANSPARENT | (m_focusBlend ? ILD_FOCUS : 0));
            dc->RestoreDC(saved);
        }
    }
    // The flag is shared with DrawStateIcon, so it is cleared and doesn't outlast this cell.
    m_focusBlend = false;
}

// Erases in three vertical strips, so that the tint of the sorted column also runs through the
// area without rows. FALSE means nothing was painted and the caller must erase.
BOOL CListCtrlExImpl::OnEraseBkgnd(CDC* dc) {
    if (!dc || !m_list || !m_tintEnabled || m_sortColumn == 0) return FALSE;
    const int logical = std::abs(m_sortColumn) - 1;
    if (!IsColumnVisible(logical) || !m_list->GetHeaderCtrl()) return FALSE;
    CRect column;
    if (!HeaderItemRect(PhysicalIndex(logical), column)) return FALSE;
    CRect clip;
    dc->GetClipBox(&clip);
    const COLORREF back = static_cast<COLORREF>(Native(LVM_GETBKCOLOR));
    // With a clip box from 0 to 400 and a sorted column from 100 to 180, the strips are 0 to 100,
    // 100 to 180 in the tint, and 180 to 400.
    dc->FillSolidRect(CRect(clip.left, clip.top, std::max<int>(clip.left, column.left), clip.bottom), back);
    dc->FillSolidRect(CRect(std::max<int>(clip.left, column.left), clip.top, std::min<int>(clip.right, column.right), clip.bottom),
                      m_tintColor);
    dc->FillSolidRect(CRect(std::min<int>(clip.right, column.right), clip.top, clip.right, clip.bottom), back);
    return TRUE;
}

// Gives the column's header cell in the list's client coordinates. Callers use its left and right
// edges and take top and bottom from a row. On FALSE, out must not be used.
BOOL CListCtrlExImpl::HeaderItemRect(int physical, CRect& out) const {
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    if (!header || !header->GetItemRect(physical, &out)) return FALSE;
    header->MapWindowPoints(m_list, &out);
    return TRUE;
}

void CListCtrlExImpl::OnHScroll() { InvalidateEmptyAreas(); }

// Asks for a repaint of the areas above the first visible row and below the last one, where no
// item drawing renews the tint. An empty list is left alone.
void CListCtrlExImpl::InvalidateEmptyAreas() {
    if (!m_list || !m_list->GetSafeHwnd()) return;
    const int count = static_cast<int>(Native(LVM_GETITEMCOUNT));
    if (count <= 0) return;
    CRect client, top, last;
    m_list->GetClientRect(&client);
    // With a hidden header the rows may start at the very top of the client area.
    int headerBottom = client.top;
    if (CHeaderCtrl* header = m_list->GetHeaderCtrl(); header && (header->GetStyle() & WS_VISIBLE)) {
        CRect rect;
        header->GetWindowRect(&rect);
        m_list->ScreenToClient(&rect);
        headerBottom = rect.bottom;
    }
    const int first = static_cast<int>(Native(LVM_GETTOPINDEX));
    if (m_list->GetItemRect(first, &top, LVIR_BOUNDS) && top.top > headerBottom) {
        const CRect strip(client.left, headerBottom, client.right, top.top);
        // TRUE requests an erase, and that is what brings OnEraseBkgnd to these strips.
        m_list->InvalidateRect(&strip, TRUE);
    }
    // True only if the last row ends inside the window, so a list that runs past the bottom has no
    // lower strip.
    if (m_list->GetItemRect(count - 1, &last, LVIR_BOUNDS) && last.bottom < client.bottom) {
        const CRect strip(client.left, last.bottom, client.right, client.bottom);
        m_list->InvalidateRect(&strip, TRUE);
    }
}

// Finds the item that counts as hot under the pointer, or -1. Lists that aren't owner-drawn just
// record it; owner-drawn ones also change the cursor and repaint the affected rows.
void CListCtrlExImpl::UpdateHotItem(CPoint point) {
    if (!m_list || !(m_extendedStyle & kHotStyles)) return;
    UINT flags = 0;
    const int item = m_list->HitTest(point, &flags);
    int hot = -1;
    if (item >= 0 && (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL))) {
        const bool selected = (m_list->GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // One-click activation accepts any item and two-click activation only a selected one. The
        // underline style alone makes none hot.
        if ((m_extendedStyle & LVS_EX_ONECLICKACTIVATE) || ((m_extendedStyle & LVS_EX_TWOCLICKACTIVATE) && selected)) hot = item;
    }
    if (!(m_list->GetStyle() & LVS_OWNERDRAWFIXED)) {
        m_hotItem = hot;
        return;
    }
    // Remembered because the button handlers set this cursor again on press and release.
    m_currentCursor = ::LoadCursor(nullptr, hot >= 0 ? IDC_HAND : IDC_ARROW);
    ::SetCursor(m_currentCursor);
    // Mouse moves within the same item end here, so they don't repaint the row each time.
    if (hot == m_hotItem) return;
    CRect rect;
    // The old row has to be invalidated before m_hotItem changes, as its number is lost
    // afterwards.
    if (m_hotItem >= 0 && m_list->GetItemRect(m_hotItem, &rect, LVIR_BOUNDS)) m_list->InvalidateRect(&rect, FALSE);
    m_hotItem = hot;
    if (hot >= 0 && m_list->GetItemRect(hot, &rect, LVIR_BOUNDS)) m_list->InvalidateRect(&rect, FALSE);
}

void CListCtrlExImpl::OnMouseMove(UINT, CPoint point) {
    // The hot item is updated before the sink is told, so a sink that looks at the list finds it
    // current.
    UpdateHotItem(point);
    if (m_sink && m_list) m_sink->OnMouseMove(m_list, point.x, point.y);
}

// Command ids are logical column numbers, as assigned by the header's menu, and each command flips
// that column's visibility. Ids outside the column range change nothing but still count as
// handled.
BOOL CListCtrlExImpl::OnCommand(WPARAM wParam, LPARAM) {
    const int column = LOWORD(wParam);
    if (column >= 0 && column < GetColumnCount()) ShowColumn(column, !IsColumnVisible(column));
    return TRUE;
}

void CListCtrlExImpl::OnContextMenu(CWnd* window, CPoint screen) {
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    // Only a right click on the header opens the column menu; for other windows the sink decides
    // what to show.
    if (!header || !window || window->GetSafeHwnd() != header->GetSafeHwnd()) {
        if (m_sink && m_list) m_sink->OnContextMenu(m_list, window);
        return;
    }
    if (m_hideableCount <= 0) return;
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (int i = 0; i < GetColumnCount(); ++i) {
        const ListExColumn& c = *m_columns[static_cast<size_t>(i)];
        // The id is the column's logical index, which OnCommand reads back. Columns that can't be
        // hidden are listed but greyed, so no command comes from them.
        menu.AppendMenu(MF_STRING | (c.visible ? MF_CHECKED : 0) | (c.hideable ? 0 : MF_GRAYED), static_cast<UINT_PTR>(i), c.text);
    }
    // The list owns the menu, and so the choice arrives as a command in its OnCommand.
    menu.TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, m_list);
}

BOOL CListCtrlExImpl::OnHeaderNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    // Notifications from other windows are refused, and the caller passes them to the base class.
    if (!hdr || !header || hdr->hwndFrom != header->GetSafeHwnd()) return FALSE;
    const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
    int dragged = -1;
    // The header names the dragged column by physical index, while the order numbers below belong
    // to logical columns.
    if (hdr->code == HDN_ENDDRAG) dragged = LogicalIndex(nm->iItem);
    LRESULT native = Native(WM_NOTIFY, wParam, lParam);
    switch (hdr->code) {
        case HDN_ENDTRACKA:
        case HDN_ENDTRACKW:
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW:
            // The rows repaint themselves, but the tint above and below them has to follow the
            // moved column edge.
            if (m_tintEnabled) InvalidateEmptyAreas();
            break;
        case HDN_DIVIDERDBLCLICKA:
        case HDN_DIVIDERDBLCLICKW: {
            // In leftmost-label mode the label column (displayed first) and
            // native column 0 (elsewhere) fit as label columns.
            if (!LeftmostLabelMode()) break;
            // Fitted after the native handling, so this width is the one that stays. Other columns
            // keep the native fit.
            const std::vector<int> order = DisplayOrder();
            if (nm->iItem == 0 || (!order.empty() && order.front() == nm->iItem)) {
                FitColumn(nm->iItem, true);
                native = TRUE;
            }
            break;
        }
        case HDN_ITEMCLICKA: native = TRUE; break;
        case HDN_ENDDRAG:
            if (dragged >= 0 && nm->pitem && nm->pitem->iOrder >= 0) {
                // The display position among visible columns becomes an order
                // number counting the hidden columns passed on the way.
                int order = 0, seen = 0;
                std::vector<int> byOrder(static_cast<size_t>(GetColumnCount()));
                GetColumnOrderArray(GetColumnCount(), byOrder.data());
                // Say the columns stand in order 0, 1, 2, 3, column 1 is hidden, and column 3 is
                // dropped at visible position 1. Column 0 is visible position 0, column 1 is
                // passed uncounted, and column 2 matches position 1, so the loop stops at order 2.
                for (; order < GetColumnCount(); ++order) {
                    const int column = byOrder[static_cast<size_t>(order)];
                    // The header's target position doesn't count the dragged column itself, so it
                    // is skipped.
                    if (column == dragged) continue;
                    if (m_columns[static_cast<size_t>(column)]->visible && seen++ == nm->pitem->iOrder) break;
                }
                // A drop behind the last visible column runs the loop to its end; min brings the
                // number back to the last valid order.
                MoveOrder(dragged, std::min(order, GetColumnCount() - 1));
            }
            break;
        default: break;
    }
    if (result) *result = native;
    return TRUE;
}

// ---- fitting columns to their content ----

std::vector<int> CListCtrlExImpl::DisplayOrder() const {
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    const int count = header ? header->GetItemCount() : 0;
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    // A failed read leaves the vector empty, so callers test for that before using front().
    if (count > 0 && !header->GetOrderArray(order.data(), count)) order.clear();
    return order;
}

// The setting alone isn't enough: while native column 0 is displayed first, the native label
// handling already fits and this returns false.
bool CListCtrlExImpl::LeftmostLabelMode() const {
    if (!m_labelInLeftmost) return false;
    const std::vector<int> order = DisplayOrder();
    return !order.empty() && order.front() != 0;
}

// TRUE keeps the key from the control. Ctrl is held back so that the control doesn't apply its own
// sizing to Ctrl and numeric plus, which is replaced here. Outside leftmost-label mode every key
// passes.
BOOL CListCtrlExImpl::OnKeyDown(UINT key) {
    if (!LeftmostLabelMode()) return FALSE;
    if (key == VK_CONTROL) {
        m_ctrlHeld = true;
        return TRUE;
    }
    if (key == VK_ADD && m_ctrlHeld) {
        SizeColumnsToContent();
        return TRUE;
    }
    return FALSE;
}

void CListCtrlExImpl::OnKeyUp(UINT key) {
    // Cleared whatever the mode, since the column order may change while the key is down.
    if (key == VK_CONTROL) m_ctrlHeld = false;
}

void CListCtrlExImpl::SizeColumnsToContent() {
    const std::vector<int> order = DisplayOrder();
    // Two columns can count as label columns: the one displayed first and native column 0.
    for (size_t position = 0; position < order.size(); ++position)
        FitColumn(order[position], position == 0 || order[position] == 0);
}

int CListCtrlExImpl::WidestText(int physical) const {
    if (!m_list) return 0;
    CClientDC dc(m_list);
    // Measures with the list's own font; a fresh device context would use the system font and give
    // other widths.
    CFont* old = m_list->GetFont() ? dc.SelectObject(m_list->GetFont()) : nullptr;
    const int logical = LogicalIndex(physical);
    int widest = 0;
    // Goes through every item, so the cost grows with the list. Only item text counts, not the
    // header's, and an empty list gives 0.
    for (int item = static_cast<int>(Native(LVM_GETITEMCOUNT)) - 1; item >= 0; --item)
        widest = std::max<int>(widest, dc.GetTextExtent(m_list->GetItemText(item, logical)).cx);
    if (old) dc.SelectObject(old);
    return widest;
}

// For a widest text of 80 pixels an ordinary column becomes 92 wide. A label column other than 0
// whose label starts 40 pixels into its cell becomes 80 + 40 + 2 + 6 = 128, leaving room for the
// images.
void CListCtrlExImpl::FitColumn(int physical, bool labelColumn) {
    const int widest = WidestText(physical);
    // The automatic sizing: the text with 6 pixels a side.
    int width = widest + 12;
    if (labelColumn && physical == 0) {
        width = widest + 6 + 6;
    } else if (labelColumn) {
        // The label keeps its distance from the left edge of column 0's cell.
        CRect label, cell;
        int offset = 0;
        // With no items there is no label to measure and the offset stays 0.
        if (Native(LVM_GETITEMCOUNT) > 0 && m_list->GetItemRect(0, &label, LVIR_LABEL) && HeaderItemRect(0, cell))
            offset = label.left - cell.left;
        width = widest + offset + 2 + 6;
    }
    Native(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(physical), MAKELPARAM(static_cast<WORD>(std::max(width, 0)), 0));
}

// ---- the label column's images and hit tests ----

BOOL CListCtrlExImpl::GetSubItemRect(int item, int physical, int kind, CRect& out) const {
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    // Kind 0 asks for the whole cell, 1 for the small image and 2 for the label. Kinds 1 and 2
    // always concern the label column, whatever physical says.
    if (!header || item < 0 || item >= static_cast<int>(Native(LVM_GETITEMCOUNT))) return FALSE;
    const std::vector<int> order = DisplayOrder();
    if (kind == 0) {
        if (!m_list->GetSubItemRect(item, physical, LVIR_BOUNDS, out)) return FALSE;
        // For subitem 0 the control reports the bounds of the entire row. The cell is therefore
        // cut at the label's right edge and, if column 0 isn't displayed first, at the right edge
        // of the column before it.
        if (physical != 0) return TRUE;
        CRect label, before;
        if (m_list->GetSubItemRect(item, 0, LVIR_LABEL, label)) out.right = label.right;
        const auto at = std::find(order.begin(), order.end(), 0);
        if (at != order.begin() && at != order.end() && HeaderItemRect(*(at - 1), before)) out.left = before.right;
        return TRUE;
    }
    CRect rect, column0;
    if (!m_list->GetSubItemRect(item, 0, kind == 1 ? LVIR_ICON : LVIR_LABEL, rect) || !HeaderItemRect(0, column0))
        return FALSE;
    if (!m_labelInLeftmost || order.empty() || order.front() == 0) {
        if (kind == 1) rect.right = std::min<LONG>(rect.right, column0.right);
        out = rect;
        return TRUE;
    }
    // Into the column displayed first, at the same distance from its left
    // edge; the icon stays one pixel inside it.
    CRect first;
    if (!HeaderItemRect(order.front(), first)) return FALSE;
    // If column 0 starts at 200 and the first column at 0, an image at 220 to 236 moves to 20 to
    // 36.
    rect.OffsetRect(first.left - column0.left, 0);
    rect.right = kind == 1 ? std::min<LONG>(rect.right, first.right - 1) : first.right;
    // A column too narrow for the image gives an empty rectangle, not a reversed one.
    if (rect.right < rect.left) rect.right = rect.left;
    out = rect;
    return TRUE;
}

// The state image gets the room between the label cell's left edge and the small image, less a gap
// that is measured once and then kept.
BOOL CListCtrlExImpl::GetStateIconRect(int item, CRect& out) {
    const std::vector<int> order = DisplayOrder();
    const int labelColumn = m_labelInLeftmost && !order.empty() ? order.front() : 0;
    CRect cell, icon;
    if (!GetSubItemRect(item, labelColumn, 0, cell) || !GetSubItemRect(item, 0, 1, icon)) return FALSE;
    out = cell;
    out.right = icon.left - (icon.IsRectEmpty() ? 0 : 1);
    // A negative gap means not measured yet. With 18 pixels of room and a state image 16 wide the
    // gap is 2; it is held between 0 and 4, and is 4 without a state image list.
    if (m_stateGap < 0) {
        CImageList* states = m_list->GetImageList(LVSIL_STATE);
        m_stateGap = states ? std::clamp(out.Width() - static_cast<int>(states->GetImageSize().cx), 0, 4) : 4;
    }
    out.left += m_stateGap;
    out.right = std::min<LONG>(out.right, cell.right);
    if (out.right < out.left) out.right = out.left;
    return TRUE;
}

// The control finds the row; for owner-drawn lists the flags are then worked out anew from the
// rectangles DrawItem uses, so clicks match what is painted.
int CListCtrlExImpl::HitTest(LVHITTESTINFO* info) {
    const int item = static_cast<int>(Native(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    if (item < 0 || !info || !m_list || !(m_list->GetStyle() & LVS_OWNERDRAWFIXED) || !(info->flags & LVHT_ONITEM))
        return item;
    const CPoint point(info->pt);
    CRect place, bounds;
    // The parts are tested as label, small image, state image, and the first hit decides.
    if (GetSubItemRect(item, 0, 2, place) && place.PtInRect(point)) {
        info->flags = LVHT_ONITEMLABEL;
    } else if (GetSubItemRect(item, 0, 1, place) && place.PtInRect(point)) {
        info->flags = LVHT_ONITEMICON;
    } else if (GetStateIconRect(item, place) && place.PtInRect(point)) {
        info->flags = LVHT_ONITEMSTATEICON;
    } else if (!m_list->GetItemRect(item, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point) ||
               point.x < bounds.left + m_stateGap) {
        // The item number is still returned, so callers must look at the flags to tell a real hit
        // from a miss. Points elsewhere in the row keep the native flags.
        info->flags = LVHT_NOWHERE;
    }
    return item;
}

// TRUE means a box was toggled and the click is used up; the callers then keep it from the
// control.
BOOL CListCtrlExImpl::ToggleCheckAt(CPoint point) {
    if (!m_list || !(m_list->GetStyle() & LVS_OWNERDRAWFIXED) || !(m_extendedStyle & LVS_EX_CHECKBOXES)) return FALSE;
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = HitTest(&info);
    if (item < 0 || !(info.flags & LVHT_ONITEMSTATEICON)) return FALSE;
    // State image 1 is the empty box, 2 the checked one.
    const UINT checked = (m_list->GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 2;
    m_list->SetItemState(item, INDEXTOSTATEIMAGEMASK(checked), LVIS_STATEIMAGEMASK);
    return TRUE;
}

void CListCtrlExImpl::OnLButtonUp() {
    // The control may have changed the cursor while handling the button, so the one chosen by
    // UpdateHotItem is set again.
    if (m_list && (m_list->GetStyle() & LVS_OWNERDRAWFIXED) && m_currentCursor) ::SetCursor(m_currentCursor);
}

BOOL CListCtrlExImpl::OnLButtonDown(CPoint point) {
    if (!m_list || !(m_list->GetStyle() & LVS_OWNERDRAWFIXED)) return FALSE;
    if (m_currentCursor) ::SetCursor(m_currentCursor);
    // Check boxes come before button columns, so one click can't trigger both.
    if (ToggleCheckAt(point)) return TRUE;
    if (m_listKind != 1 || m_buttonColumns.empty()) return FALSE;
    // A button column's cell: the header item's span over the item's row.
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = static_cast<int>(Native(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    CRect row;
    if (item < 0 || !m_list->GetItemRect(item, &row, LVIR_BOUNDS)) return FALSE;
    for (int column : m_buttonColumns) {
        CRect cell;
        // A column whose header cell can't be found is passed over and the search goes on.
        if (!HeaderItemRect(column, cell)) continue;
        cell.top = row.top;
        cell.bottom = row.bottom;
        if (!cell.PtInRect(point)) continue;
        OnButtonColumnClick(row, item, column);
        return TRUE;
    }
    return FALSE;
}

// Windows sends a double click in place of the second button press, so without this the second of
// two quick clicks on a box would be lost.
BOOL CListCtrlExImpl::OnLButtonDblClk(CPoint point) { return ToggleCheckAt(point); }

void CListCtrlExImpl::OnButtonColumnClick(const CRect&, int, int) {}

void CListCtrlExImpl::DrawSmallIcon(CDC* dc, int image, const CRect& rect) {
    CImageList* images = m_list ? m_list->GetImageList(LVSIL_SMALL) : nullptr;
    // An index of -1 or one past the end of the image list draws nothing.
    if (!dc || image < 0 || !images || image >= images->GetImageCount()) return;
    images->Draw(dc, image, POINT{rect.left, rect.top + 2}, ILD_NORMAL);
}

void CListCtrlExImpl::DrawStateIcon(CDC* dc, UINT state, const CRect& rect) {
    CImageList* images = m_list ? m_list->GetImageList(LVSIL_STATE) : nullptr;
    // The state image number sits in bits 12 to 15 and counts from 1. Zero means no image and
    // becomes -1, which the next test rejects.
    const int index = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (!dc || !images || index < 0 || index >= images->GetImageCount() || rect.IsRectEmpty()) return;
    // In its own size, cut to the rectangle.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&rect);
    // Centred vertically: an image 16 high in a row of 20 starts 2 pixels down.
    images->Draw(dc, index, POINT{rect.left, rect.top + (rect.Height() - static_cast<int>(images->GetImageSize().cy)) / 2},
                 ILD_TRANSPARENT | (m_focusBlend ? ILD_FOCUS : 0));
    dc->RestoreDC(saved);
}
