// A flat owner-drawn push button: button face normally, window colour while
// the mouse is over it, sunken while pressed, optional 3D edges, and the
// data tip on every mouse move.
#pragma once

#include "platform/ui/Controls.h"

class CDC;

class CNuvShadeButton : public CButton {
    DECLARE_DYNAMIC(CNuvShadeButton)
public:
    CNuvShadeButton();
    ~CNuvShadeButton() override;

    // Subclasses the window and makes it owner-drawn.
    BOOL SubclassWindow(HWND hWnd);
    // Kind 1: window colour; 2: tooltip background (only while not held);
    // other: button face. Framed in black. 0 without a DC.
    virtual int DrawBackground(CDC* pDC, const RECT& rect, int kind);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void SetTipText(LPCTSTR text) { m_tipText = text; }
    void SetTextColor(COLORREF color) { m_crText = color; }
    void SetBordered(BOOL bordered) { m_bBordered = bordered; }

    BYTE m_bHover = 0;
    BYTE m_bHeld = 0;
    CString m_tipText;
    COLORREF m_crText;
    BOOL m_bBordered = FALSE;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    bool CursorOverButton() const;
    bool HeldWithCapture() const;
    // While held with the capture the pushed state follows the cursor: true
    // when it changed.
    bool PushedFollowsCursor();
};

