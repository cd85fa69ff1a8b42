// The extended report list for dialogs: a list control whose messages go
// through a CListCtrlExImpl engine (hidden columns, sort marks, tint, hot
// item, column state), with a painted overlay over its vertical scroll bar.
// A font of negative height h gives rows 2|h| pixels high.
#pragma once

#include "lists/ext/ListCtrlExImpl.h"
#include "lists/ext/ScrollBarOverlay.h"

class CListCtrlEx : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlEx)
public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    CListCtrlExImpl& Engine() { return m_engine; }
    CScrollBarOverlay& Overlay() { return m_overlay; }
    // Lays the overlay over the vertical scroll bar (once the window exists).
    void AttachScrollOverlay();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // Line and page scrolls repaint the whole list (counts them, for tests).
    int ScrollRepaints() const { return m_scrollRepaints; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CListCtrlExImpl m_engine;
    CScrollBarOverlay m_overlay;
    int m_scrollRepaints = 0;
};
