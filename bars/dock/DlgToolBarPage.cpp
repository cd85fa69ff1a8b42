/*
 * Puts a bar on a frame in two steps: the bar's window first, then a strip that LayoutContent
 * stretches over the sizing area. The order matters, because CreateTabStrip does nothing while the
 * bar has no window handle.
 */
#include "bars/dock/DlgToolBarPage.h"

#include "bars/tabs/NuvCoolTab.h"
#include "platform/ui/Frame.h"

namespace {
constexpr UINT kEmptyTemplate = 103;
}

IMPLEMENT_DYNAMIC(CDlgToolBarPage, CDlgToolBarBase)

CDlgToolBarPage::CDlgToolBarPage() {
    m_sizeDefault = CSize(kDefaultSize, kDefaultSize);
    m_sizeSaved = m_sizeDefault;
}

CDlgToolBarPage* CDlgToolBarPage::MakeOnFrame(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    auto* bar = new CDlgToolBarPage;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kEmptyTemplate, kCreateStyle | WS_VISIBLE, kBarId)) {
        // A bar that did get a window is left to its auto-delete flag, so deleting it here as well
        // would free it twice.
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    bar->CreateTabStrip();
    return bar;
}

CNuvCoolTab* CDlgToolBarPage::CreateTabStrip() {
    if (!m_pTabs && GetSafeHwnd()) {
        m_pTabs = CreateCoolTab(this, kTabTop, "");
        LayoutContent();
    }
    return m_pTabs;
}

void CDlgToolBarPage::ReleaseContent() {
    if (!m_pTabs) return;
    if (m_pTabs->GetSafeHwnd()) m_pTabs->DestroyWindow();
    delete m_pTabs;
    m_pTabs = nullptr;
}

void CDlgToolBarPage::LayoutContent() {
    if (!m_pTabs || !m_pTabs->GetSafeHwnd()) return;
    CRect content;
    GetClientRect(&content);
    GetSizingRect(content, 0, kContentArea);
    // A content area from 0 to 20 becomes -2 to 23.
    content.top -= 2;
    content.bottom += 3;
    m_pTabs->MoveWindow(&content, TRUE);
}
