/*
 * Passes the calls on to the wrapped list control, packing InsertItem's arguments into an LVITEM.
 */
#include "app/ui/ListCtrlBlockView.h"

#include "platform/ui/ListCtrl.h"

void CListCtrlBlockView::DeleteAllItems() { m_list.DeleteAllItems(); }

int CListCtrlBlockView::GetItemCount() const { return m_list.GetItemCount(); }

int CListCtrlBlockView::InsertItem(int index, const CString& text, int image, const void* data) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    // The item structure declares its text writable, so the cast drops const.
    item.pszText = const_cast<char*>(text.GetString());
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(data);
    return m_list.InsertItem(&item);
}
