/*
 * Gives a double click to ToggleDocking first and to the base handler only when that returns
 * false.
 */
#include "controls/DialogBarBase.h"

IMPLEMENT_DYNAMIC(CDialogBarBase, CDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarBase, CDialogBar)
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

CDialogBarBase::CDialogBarBase() = default;
CDialogBarBase::~CDialogBarBase() = default;

void CDialogBarBase::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (!ToggleDocking()) CDialogBar::OnLButtonDblClk(nFlags, point);
}

void CDialogBarBase::PostNcDestroy() {
    CDialogBar::PostNcDestroy();
    // Must stay last: the object is gone afterwards.
    if (m_bAutoDelete) delete this;
}
