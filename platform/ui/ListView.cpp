/*
 * Creates the list's window inside the view's own, then hands size and focus on to it.
 */
#include "platform/ui/ListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

namespace {
constexpr UINT kListId = 1;
}  // namespace

CListView::CListView() : m_list(std::make_unique<CListCtrl>()) {}
// A null argument falls back to a plain CListCtrl, so GetListCtrl always has an object to return.
CListView::CListView(std::unique_ptr<CListCtrl> list) : m_list(list ? std::move(list) : std::make_unique<CListCtrl>()) {}
CListView::~CListView() {
    // The list goes before the view's window.
    if (m_list && m_list->GetSafeHwnd()) m_list->DestroyWindow();
}

int CListView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    return m_list->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | m_listStyle, client, this, kListId) ? 0 : -1;
}

void CListView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // There is no window to move until OnCreate has made the list.
    if (m_list->GetSafeHwnd()) m_list->MoveWindow(0, 0, cx, cy);
}

void CListView::OnSetFocus(CWnd* pOldWnd) {
    CView::OnSetFocus(pOldWnd);
    if (m_list->GetSafeHwnd()) m_list->SetFocus();
}

// TRUE stops further erasing; the list covers the client area.
BOOL CListView::OnEraseBkgnd(CDC*) { return TRUE; }
