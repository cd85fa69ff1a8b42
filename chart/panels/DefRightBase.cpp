#include "chart/panels/DefRightBase.h"

#include "platform/ui/Dc.h"

BOOL CDefRightBase::CreatePane(CWnd* parent, const RECT& rect, UINT id) {
    return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

int CDefRightBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    return CreateContent() ? 0 : -1;
}

void CDefRightBase::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    LayoutContent(client);
}

void CDefRightBase::OnContextMenu(CWnd*, CPoint pos) { ContextMenu(pos); }

BOOL CDefRightBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CDefRightBase::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Draw(&dc, client);
}
