// A document view that shows a report list: the view makes one list
// control child that fills its client area and takes the keyboard focus
// with it. The list's notifications reach the view, which reflects them
// back to the list object (its OnChildNotify), so a list object handles its
// own custom drawing, callback texts and column clicks wherever it lives.
// A derived view may hand over a list object of its own class.
#pragma once

#include <memory>

#include "platform/ui/DocView.h"
#include "platform/ui/ListCtrl.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    ~CListView() override;
    CListCtrl& GetListCtrl() const { return *m_list; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    explicit CListView(std::unique_ptr<CListCtrl> list);
    // The list's style: report view plus the view's own list style bits.
    DWORD m_listStyle = LVS_REPORT | LVS_SHOWSELALWAYS;

private:
    std::unique_ptr<CListCtrl> m_list;
};
