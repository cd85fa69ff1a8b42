/*
 * Fills the page with one embedded browse dialog, made lazily by whichever comes first: a request
 * for it or the page's initial update. Each resize stretches the dialog over the client area
 * again. OnDestroy and the destructor both destroy its window, checking for one first, so either
 * may run after the other.
 */
#include "pages/info/InfoTreeDisp.h"

#include "info/DlgZiDuroDataBrowse.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CInfoTreeDisp, CViewCutPage)

CInfoTreeDisp::~CInfoTreeDisp() {
    if (m_content && m_content->GetSafeHwnd()) m_content->DestroyWindow();
    m_content = nullptr;
}

CDlgZiDuroDataBrowse* CInfoTreeDisp::GetContentDialog() {
    if (!m_content && GetSafeHwnd()) {
        // The dialog clears m_content and deletes itself when its window goes.
        auto* dialog = new CDlgZiDuroDataBrowse(this, reinterpret_cast<void**>(&m_content), nullptr,
                                                CDlgZiDuroDataBrowse::IDD_EMBEDDED, true);
        // The dialog deletes itself only when its window goes; without a window that moment never
        // comes, so it is deleted by hand.
        if (!dialog->GetSafeHwnd()) {
            delete dialog;
            return nullptr;
        }
        m_content = dialog;
        m_content->SetOwningPage(this);
        LayoutContent();
    }
    return m_content;
}

void CInfoTreeDisp::LayoutContent() {
    if (!m_content || !m_content->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_content->MoveWindow(&client, TRUE);
    m_content->ShowWindow(SW_SHOW);
}

void CInfoTreeDisp::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    GetContentDialog();
}

void CInfoTreeDisp::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CInfoTreeDisp::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    LayoutContent();
}

void CInfoTreeDisp::OnDestroy() {
    if (m_content && m_content->GetSafeHwnd()) m_content->DestroyWindow();
    CViewCutPage::OnDestroy();
}
