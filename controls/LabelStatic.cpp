/*
 * Paints a static control through the reflected WM_CTLCOLOR, so colour, font and flash phase are
 * read from the members at each paint and a setter need only store its value and repaint. A timer
 * toggles m_bFlashState, which the text flash turns into window text and the background flash into
 * a choice of brush. A click passes the label's address through the launch filter before opening
 * it.
 */
#include "controls/LabelStatic.h"

#include "platform/LaunchPolicy.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

BEGIN_MESSAGE_MAP(CLabelStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CLabelStatic::CLabelStatic()
    : m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_hBackBrush(GetSysColor(COLOR_BTNFACE)),
      m_hFlashBrush(GetSysColor(COLOR_BTNFACE)), m_lfFont{} {
    GetDefaultGuiFont(&m_lfFont);
    m_font.CreateFontIndirect(&m_lfFont);
}
CLabelStatic::~CLabelStatic() = default;

void CLabelStatic::SetTextColor(COLORREF color) {
    m_crText = color;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CLabelStatic::SetBkColor(COLORREF color) {
    // The old brush goes first, as CreateSolidBrush needs an object that holds no handle.
    m_hBackBrush.DeleteObject();
    m_hBackBrush.CreateSolidBrush(color);
    if (m_hWnd) Invalidate();
}

void CLabelStatic::SetLink(BOOL link) {
    m_bLink = link;
    // Without SS_NOTIFY a static control lets the mouse through to its parent, and OnLButtonDown
    // would not be called.
    if (m_hWnd) ModifyStyle(link ? 0 : SS_NOTIFY, link ? SS_NOTIFY : 0);
}

bool CLabelStatic::IsOpenableAddress(const CString& address) { return launch::IsWebAddress(address.view()); }

HBRUSH CLabelStatic::CtlColor(CDC* pDC, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SelectObject(&m_font);
        pDC->SetTextColor(m_crText);
        pDC->SetBkMode(TRANSPARENT);
    }
    return (m_nFlashType == kFlashBackground && !m_bFlashState) ? &m_hFlashBrush : &m_hBackBrush;
}

void CLabelStatic::OnTimer(UINT_PTR nIDEvent) {
    const BOOL wasOn = m_bFlashState;
    m_bFlashState = !m_bFlashState;
    if (m_nFlashType == kFlashText) {
        // The first tick finds FALSE and blanks the label; the second finds TRUE and writes
        // m_sFlashText.
        SetWindowText(wasOn ? m_sFlashText.GetString() : "");
    } else if (m_nFlashType == kFlashBackground) {
        Invalidate();
        UpdateWindow();
    }
    CStatic::OnTimer(nIDEvent);
}

void CLabelStatic::OnLButtonDown(UINT nFlags, CPoint point) {
    CString address = m_sUrl;
    if (address.IsEmpty()) GetWindowText(address);
    if (m_bLink && IsOpenableAddress(address)) OpenAddress(address);
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL CLabelStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}
