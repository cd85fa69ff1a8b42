// The extended report list as a document view: the view's list routes its
// messages through a CListCtrlExImpl engine as CListCtrlEx does, but keeps
// the list's own vertical scrolling, font handling and row height, has no
// scroll-bar overlay, and sends LVM_SETITEMTEXT through the engine by
// logical column (an item whose data is 0 is refused).
#pragma once

#include "lists/ext/ListCtrlEx.h"
#include "platform/ui/ListView.h"

class CListViewEx : public CListView {
    DECLARE_DYNCREATE(CListViewEx)
public:
    CListViewEx();
    ~CListViewEx() override;

    CListCtrlExImpl& Engine();

    // The view's list: a CListCtrlEx that leaves scrolling, fonts and row
    // heights to the native list and draws no overlay.
    class List : public CListCtrlEx {
    public:
        void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
        void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };
};
