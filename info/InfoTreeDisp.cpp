/*
 * Hosts one embedded browse dialog as a page and opens that page to show a list. GetContentDialog
 * builds the dialog the first time it is called with a window present, normally from
 * OnInitialUpdate, and LayoutContent stretches it over the client area then and on each resize.
 * OpenInfoTreePage finds or opens the page, then hands the list to that dialog.
 */
#include "info/InfoTreeDisp.h"

#include "app/ui/PageOpening.h"
#include "chart/framework/PageHostFrame.h"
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
        // m_content is set only once the window exists, so a failed creation leaves it null and
        // the next call tries again.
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
    // A resize can arrive before the dialog has been made, so a null pointer simply means nothing
    // to lay out.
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
    // Destroying the dialog makes it clear m_content, so the destructor later finds nothing left
    // to destroy.
    if (m_content && m_content->GetSafeHwnd()) m_content->DestroyWindow();
    CViewCutPage::OnDestroy();
}

CDlgZiDuroDataBrowse* OpenInfoTreePage(const InfoShowArgs& args) {
    // The page in front is used as it is; otherwise the page is opened or
    // brought forward.
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !dynamic_cast<CInfoTreeDisp*>(frame->GetActiveView()))
        frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(kInfoTreePageTemplate));
    if (!frame) return nullptr;
    auto* page = dynamic_cast<CInfoTreeDisp*>(frame->GetActiveCutPage());
    if (!page) page = dynamic_cast<CInfoTreeDisp*>(frame->GetActiveView());
    CDlgZiDuroDataBrowse* dialog = page ? page->GetContentDialog() : nullptr;
    if (!dialog) return nullptr;
    dialog->ShowItems(args);
    frame->ActivateFrame();
    return dialog;
}
