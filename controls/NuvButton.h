// An owner-drawn push button with four border styles (0 3-D, 1 flat: a
// frame only while hovered or pressed, 2 semi-flat, 3 none), hover and
// pressed tracking, an optional normal and hot bitmap (or a glyph of the
// shared glyph sheet) beside or instead of its text, embossed disabled
// text, a tooltip and a cursor. Colours and font are the program-wide
// control set of GetSystemLook.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ToolTipCtrl.h"

class CNuvButton : public CButton {
    DECLARE_DYNAMIC(CNuvButton)
public:
    CNuvButton();
    ~CNuvButton() override;

    // Bitmap resources with the 3-D greys mapped to the system's; 0 for no
    // image. A normal bitmap that does not load hides the button.
    void SetBitmaps(UINT normalId, UINT hotId = 0);
    // Bitmaps the caller made; owned by the button when own is set.
    void SetBitmapHandles(CBitmap* normal, BOOL own, CBitmap* hot = nullptr);
    // Icons in place of bitmaps (drawn first when both are set); the hot one
    // while the mouse is over the button. Loaded icons belong to the
    // program's resources: the button keeps only their handles.
    void SetIcons(HICON normal, HICON hot = nullptr);
    // A text, or null to switch the tooltip off.
    void SetTooltipText(LPCTSTR text);

    virtual void FreeImages();
    // Text + image + 10 (+ 10 with text) by the taller of both + 10;
    // resizes the window unless noResize.
    virtual CSize SizeToContent(CSize* out = nullptr, BOOL noResize = FALSE);
    virtual void DrawFocus(CDC* pDC, CRect rect);
    virtual void DrawContent(CDC* pDC, CRect rect, UINT state);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nBorderStyle = 0;
    BOOL m_bImageRight = FALSE;
    CFont* m_pFont;
    BOOL m_bPressed = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bCaptured = FALSE;
    BOOL m_bInside = FALSE;
    CSize m_sizeImage{0, 0};
    HICON m_hIcon = nullptr;
    HICON m_hIconHot = nullptr;
    CBitmap* m_hBitmap = nullptr;
    CBitmap* m_hBitmapHot = nullptr;
    BOOL m_bOwnImages = FALSE;
    int m_nSharedImage = -1;
    CToolTipCtrl m_toolTip;
    HCURSOR m_hCursor = nullptr;
    CPoint m_ptPressedOffset{2, 2};
    const COLORREF* m_pcrBack;
    const COLORREF* m_pcrText;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnCancelMode() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    void Redraw();
    void ReleaseHeldCapture();
};
