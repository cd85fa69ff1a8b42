#include "controls/NuvPropertyPage.h"

IMPLEMENT_DYNCREATE(CNuvPropertyPage, CPropertyPage)

CNuvPropertyPage::CNuvPropertyPage() = default;
CNuvPropertyPage::CNuvPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption, kPageRecordSize) {}
CNuvPropertyPage::~CNuvPropertyPage() = default;

void CNuvPropertyPage::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

BOOL CNuvPropertyPage::OnInitDialog() {
    // Data exchange in the library's initialisation binds member controls
    // first, so bound buttons are left as they are.
    CPropertyPage::OnInitDialog();
    m_controlSkinner.SkinChildControls(m_hWnd);
    return TRUE;
}

void CNuvPropertyPage::OnDestroy() {
    m_controlSkinner.RestoreChildControls(m_hWnd);
    CPropertyPage::OnDestroy();
}
