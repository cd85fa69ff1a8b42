// A static text with its own colours and font, text or background flashing
// driven by a timer its user starts, and a hyperlink mode: a click opens
// the label's address (its own text when none is set). Only web and mail
// addresses (http, https, mailto) are opened, so a label never starts a
// program.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"

class CLabelStatic : public CStatic {
    DECLARE_MESSAGE_MAP()
public:
    enum FlashType { kNoFlash = 0, kFlashText = 1, kFlashBackground = 2 };

    CLabelStatic();
    ~CLabelStatic() override;

    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetLink(BOOL link);
    void SetLinkCursor(HCURSOR cursor) { m_hLinkCursor = cursor; }
    void SetLinkUrl(LPCTSTR url) { m_sUrl = url ? url : ""; }
    // Whether the address is one the label may open.
    static bool IsOpenableAddress(const CString& address);

    COLORREF m_crText;
    CBrush m_hBackBrush;
    CBrush m_hFlashBrush;
    LOGFONT m_lfFont;
    CFont m_font;
    CString m_sFlashText;
    BOOL m_bFlashState = FALSE;
    BOOL m_bLink = TRUE;
    int m_nFlashType = kNoFlash;
    HCURSOR m_hLinkCursor = nullptr;
    CString m_sUrl;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};
