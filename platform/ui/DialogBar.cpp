/*
 * Create turns a registered dialog template into a child window with pixel sizes taken from the
 * template font, and CalcFixedLayout later reports that stored size to the docking layout.
 */
#include "platform/ui/DialogBar.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    const DialogTemplate* tmpl = FindDialogTemplate(nIDTemplate);
    if (!tmpl || !pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    const LOGFONT lf = DialogTemplateFont(*tmpl);
    m_font.CreateFontIndirect(&lf);
    RECT size{0, 0, tmpl->rect.right, tmpl->rect.bottom};
    MapDialogRect(lf, &size);
    m_sizeDefault = CSize(size.right, size.bottom);
    // The thickness runs across the docking edge: the width for a bar at the left or right,
    // otherwise the height.
    m_barHeight = (nStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? m_sizeDefault.cx : m_sizeDefault.cy;
    m_dwStyle = nStyle & CBRS_ALL;
    // The CBRS_ bits go to m_dwStyle and are masked out here, so they are not read as window
    // styles.
    const DWORD windowStyle = (nStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    if (!CWnd::Create(nullptr, nullptr, windowStyle, CRect(0, 0, m_sizeDefault.cx, m_sizeDefault.cy), pParentWnd, nID))
        return FALSE;
    SetFont(&m_font, FALSE);
    CreateTemplateItems(*tmpl, lf, this, &m_font);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch) return m_sizeDefault;
    const CSize full = CControlBar::CalcFixedLayout(TRUE, bHorz);
    return bHorz ? CSize(full.cx, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, full.cy);
}
