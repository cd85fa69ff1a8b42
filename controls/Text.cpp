/*
 * Implements an edit control that paints itself in colours held as members. The setters store a
 * colour and ask for a redraw; the reflected colour message then hands both colours and the
 * matching brush to the device context. Typed characters pass the optional filter before the base
 * edit sees them.
 */
#include "controls/Text.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CText, CNuvEdit)

BEGIN_MESSAGE_MAP(CText, CNuvEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CText::CText() : m_crBack(GetSysColor(COLOR_WINDOW)), m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_lfFont{} {
    GetDefaultGuiFont(&m_lfFont);
    m_font.CreateFontIndirect(&m_lfFont);
    CreateBackBrush();
}
CText::~CText() = default;

void CText::CreateBackBrush() {
    // The brush is a copy of m_crBack in GDI form, so it is rebuilt at each background change,
    // with the old one released first.
    m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(m_crBack);
}

COLORREF CText::SetBkColor(COLORREF color) {
    const COLORREF old = m_crBack;
    m_crBack = color;
    CreateBackBrush();
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return old;
}

COLORREF CText::SetTextColor(COLORREF color) {
    const COLORREF old = m_crText;
    m_crText = color;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return old;
}

void CText::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Backspace and other control characters also arrive as WM_CHAR, so a filter has to accept
    // them for editing to work.
    if (m_pValidator && !m_pValidator->IsValidChar(nChar)) {
        ::MessageBeep(0);
        return;
    }
    CNuvEdit::OnChar(nChar, nRepCnt, nFlags);
}

HBRUSH CText::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    // The brush is a member because the control goes on using it after this call returns.
    return &m_brBack;
}
