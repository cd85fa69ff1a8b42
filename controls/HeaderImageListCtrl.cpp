/*
 * Puts a value-keeping header over the list's own on request and sets the image list, styles and
 * background colour when the window is created; the header object is dropped when the window is
 * destroyed.
 */
#include "controls/HeaderImageListCtrl.h"

#include "platform/SysColors.h"

COLORREF CHeaderImageListCtrl::s_listBackColor = GetSysColor(COLOR_WINDOW);

CHeaderImageListCtrl::CHeaderImageListCtrl() = default;
CHeaderImageListCtrl::~CHeaderImageListCtrl() = default;

BOOL CHeaderImageListCtrl::SubclassHeader(int value) {
    CHeaderCtrl* header = GetHeaderCtrl();
    // A second call fails while a header is held. m_pHeader is filled after the subclassing has
    // worked, so a failed call can be repeated.
    if (!header || m_pHeader) return FALSE;
    auto own = std::make_unique<CListHeaderCtrl>(value);
    if (!own->SubclassWindow(header->GetSafeHwnd())) return FALSE;
    m_pHeader = std::move(own);
    return TRUE;
}

int CHeaderImageListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_imageList.IsCreated()) SetImageList(&m_imageList, LVSIL_SMALL);
    SetExtendedStyle(LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    SetBkColor(s_listBackColor);
    return 0;
}

void CHeaderImageListCtrl::OnDestroy() {
    CListCtrl::OnDestroy();
    if (m_pHeader) {
        if (m_pHeader->GetSafeHwnd()) m_pHeader->UnsubclassWindow();
        m_pHeader.reset();
    }
}

void CHeaderImageListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    GetSelectionMark();
    CListCtrl::OnLButtonDblClk(nFlags, point);
}
