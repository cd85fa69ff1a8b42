/*
 * Sorts the messages of a document view's list between the native list, the column engine and the
 * extended list control, which takes whatever is not picked out first.
 */
#include "lists/ext/ListViewEx.h"

#include <memory>

IMPLEMENT_DYNCREATE(CListViewEx, CListView)

CListViewEx::CListViewEx() : CListView(std::make_unique<List>()) {}

CListViewEx::~CListViewEx() = default;

// The cast holds because the constructor hands the view a List.
CListCtrlExImpl& CListViewEx::Engine() { return static_cast<List&>(GetListCtrl()).Engine(); }

void CListViewEx::List::DrawItem(LPDRAWITEMSTRUCT dis) { Engine().DrawItem(dis); }

void CListViewEx::List::MeasureItem(LPMEASUREITEMSTRUCT mis) { CListCtrl::MeasureItem(mis); }

LRESULT CListViewEx::List::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_VSCROLL:
        case WM_SETFONT: return CListCtrl::WindowProc(message, wParam, lParam);
        case LVM_SETITEMTEXTA:
            return Engine().SetItemText(static_cast<int>(wParam), reinterpret_cast<const LVITEM*>(lParam));
        default: return CListCtrlEx::WindowProc(message, wParam, lParam);
    }
}
