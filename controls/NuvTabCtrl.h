// Tab controls of the dialogs. CNuvTabCtrl erases its background in one
// class-wide colour (black unless someone sets it), keeps custom painting in
// step with the scroll arrows and adds overridable hooks for item
// rectangles, hit tests and highlighting. CNuvDrawTabCtrl paints every tab
// itself as a trapezoid hanging from a top line, the selected tab last and
// open at the top, with colours, pen, font and images from hooks a concrete
// class overrides (the base answers with system colours).
#pragma once

#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"

class CNuvTabCtrl : public CTabCtrl {
    DECLARE_DYNCREATE(CNuvTabCtrl)
public:
    CNuvTabCtrl();
    ~CNuvTabCtrl() override;

    virtual void GetDrawOffset(CPoint& offset);
    virtual BOOL GetItemRect(int nItem, LPRECT lpRect);
    virtual int HitTest(TCHITTESTINFO* pHitTestInfo);
    virtual BOOL HighlightItem(int nItem, BOOL bHighlight = TRUE);

    // The background colour of every CNuvTabCtrl.
    static COLORREF s_backColor;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
};

class CNuvDrawTabCtrl : public CNuvTabCtrl {
    DECLARE_DYNCREATE(CNuvDrawTabCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CNuvDrawTabCtrl();
    ~CNuvDrawTabCtrl() override;

    virtual void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void DrawTabItem(CDC* pDC, const TCITEM& item, CRect rect);
    virtual COLORREF& GetTextColor();
    virtual COLORREF& GetTabBkColor();
    virtual COLORREF& GetBkColor();
    virtual COLORREF& GetSelTextColor();
    virtual COLORREF& GetSelTabBkColor();
    virtual void ReservedHook();
    // Creates the outline pen into pen.
    virtual void GetBorderPen(CPen& pen);
    virtual CFont* GetTabFont();
    virtual CImageList* GetTabImageList();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSelChangeReflect(NMHDR* pNMHDR, LRESULT* pResult) { OnSelChange(pNMHDR, pResult); }
};
