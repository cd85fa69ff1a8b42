// Header notifications, the column menu and column moves of the report list.
#include <algorithm>

#include "controls/NuvMenu.h"
#include "lists/report/GfxColumnsDlg.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/ui/Menu.h"

namespace {
// Handles what the user does to the columns: header notifications arrive in OnNotify, which
// refuses unwanted resizing and opens the column menu on a right click. The menu's dialogs work on
// the column set, which is refreshed from the list first and applied back to it on OK. MoveColumn
// moves a column by inserting a copy, carrying the texts over and deleting the original.
constexpr int kMinimumWidth = 16;
}  // namespace

BOOL CGfxListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == LVN_ENDLABELEDIT && hdr->hwndFrom == m_hWnd) {
        const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
        // The text pointer is null when the user cancelled the edit, and it is passed on as it is.
        OnEndEdit(info->item.iItem, info->item.iSubItem, info->item.pszText);
        if (pResult) *pResult = 0;
        return TRUE;
    }
    // The second handle test matters while no header is attached, since a null sender would
    // otherwise match the null header handle.
    if (!hdr || !m_hWnd || hdr->hwndFrom != m_header.GetSafeHwnd() || !m_header.GetSafeHwnd())
        return CListCtrl::OnNotify(wParam, lParam, pResult);
    const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
    switch (hdr->code) {
        case HDN_BEGINTRACKA:
        case HDN_BEGINTRACKW:
            // The mask is indexed by column id, so the lock stays with a column when it moves. A
            // TRUE result stops the drag before it starts.
            if (HasBit(m_header.m_lockedMask, GetColumnId(nm->iItem))) {
                if (pResult) *pResult = TRUE;
                return TRUE;
            }
            SetFocus();
            break;
        case HDN_ITEMCHANGINGA:
        case HDN_ITEMCHANGINGW:
            // Rejects a width of 15 and accepts 16. Position 0 is exempt because the placeholder
            // may be narrower.
            if (nm->iItem != 0 && nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->pitem->cxy < kMinimumWidth) {
                if (pResult) *pResult = TRUE;
                return TRUE;
            }
            break;
        case NM_RCLICK: {
            CPoint screen;
            ::GetCursorPos(&screen);
            CPoint local = screen;
            m_header.ScreenToClient(&local);
            HDHITTESTINFO hit{local, 0, -1};
            m_header.HitTest(&hit);
            // Stored before the menu opens because the sort commands read it. A click beside the
            // headings gives -1.
            m_menuColumn = (hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER)) ? hit.iItem : -1;
            ShowColumnMenu(screen);
            break;
        }
        default: break;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

void CGfxListCtrl::ShowColumnMenu(CPoint screen) {
    CNuvOwnerDrawMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const UINT sortState = (m_style & kGfxSortable) ? MF_ENABLED : MF_GRAYED;
    // The column set commands are greyed for a record-bound list, even when it has a column set.
    const UINT setState = (m_columnSet && !m_recordBound) ? MF_ENABLED : MF_GRAYED;
    menu.AppendMenu(MF_STRING | sortState, ID_GFX_SORT_ASCENDING, "升序");
    menu.AppendMenu(MF_STRING | sortState, ID_GFX_SORT_DESCENDING, "降序");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING | setState, ID_GFX_SHOW_COLUMNS, "显示列/字段");
    menu.AppendMenu(MF_STRING | setState, ID_GFX_COLUMN_FORMAT, "列格式设置");
    menu.LoadToolBar(129);
    menu.ConvertMenu(&menu);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CGfxListCtrl::OnShowColumns() {
    if (!m_columnSet) return;
    m_columnSet->ReadBackFromList(this);
    CGfxColumnsDlg dialog(this);
    dialog.m_columnSet = m_columnSet.get();
    if (dialog.DoModal() != IDOK || !GetParent()) return;
    // Restoring deletes the stored set and leaves the list's present columns alone; the other
    // branch applies the choice and then saves it.
    if (dialog.m_restoreDefaults == 1) {
        m_columnSet->DeleteStoredSet();
    } else {
        m_columnSet->ApplyToList(this);
        m_columnSet->SaveFromList(this);
    }
}

void CGfxListCtrl::OnColumnFormat() {
    if (!m_columnSet) return;
    m_columnSet->ReadBackFromList(this);
    CGfxColumnFormatDlg dialog(this);
    dialog.m_listSet = m_columnSet.get();
    if (dialog.DoModal() == IDOK) m_columnSet->ApplyToList(this);
}

// The target is the position to insert before, counted while the source is still in place, and may
// equal the column count to append. The placeholder cannot move, and a target of 0 is changed to
// 1, which the caller sees through the reference.
bool CGfxListCtrl::MoveColumn(CGfxListCtrl* list, int& source, int& target) {
    if (!list) return false;
    list->SetFocus();
    if (source == 0) return false;
    if (target == 0) target = 1;
    if (source == target) return false;
    const int count = list->GetColumnCount();
    if (source < 0 || source >= count || target < 0 || target > count) return false;
    list->SetRedraw(FALSE);
    char heading[160] = {};
    // The sub-item number is read as well because it holds the column's id, which the masks depend
    // on.
    LVCOLUMN col{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, 0, 0, heading, sizeof heading, 0, 0, 0};
    list->GetColumn(source, &col);
    const int inserted = list->InsertColumn(target, heading, col.fmt, col.cx, col.iSubItem);
    if (inserted >= 0) {
        // The present format is read first so that adding the owner-draw bit keeps the alignment.
        HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        list->GetHeaderCtrl()->GetItem(inserted, &hdi);
        hdi.fmt |= HDF_OWNERDRAW;
        list->GetHeaderCtrl()->SetItem(inserted, &hdi);
        // Inserting before the source pushes it one to the right. Moving 3 to 1 copies from 4 and
        // ends at 1; moving 1 to 3 copies from 1, and deleting that column leaves the copy at 2.
        const int from = target < source ? source + 1 : source;
        for (int row = list->GetItemCount() - 1; row >= 0; --row) {
            char text[1024] = {};
            LVITEM item{LVIF_TEXT, row, from, 0, 0, text, sizeof text, -1, 0, 0};
            list->GetItem(&item);
            list->SetItemText(row, inserted, text);
        }
        // The original must outlive the loop above, which reads its texts.
        list->DeleteColumn(from);
    }
    list->SetRedraw(TRUE);
    list->Invalidate();
    if (list->m_columnSet) list->m_columnSet->SaveFromList(list);
    return true;
}
