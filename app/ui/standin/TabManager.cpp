/*
 * Keeps one program-wide pointer to the newest tab manager and puts page frames into the tab
 * control attached to it. The lock calls are static and act through that pointer, so they do
 * nothing while it is null.
 */
#include "app/ui/standin/TabManager.h"

#include "bars/tabs/NuvCoolTab.h"

namespace {
CTabManagerWnd* g_tabManager = nullptr;
}

CTabManagerWnd::CTabManagerWnd() { g_tabManager = this; }

CTabManagerWnd::~CTabManagerWnd() {
    // An older instance that dies after a newer one was made must not clear the newer one's
    // pointer.
    if (g_tabManager == this) g_tabManager = nullptr;
}

void CTabManagerWnd::LockUpdate() {
    if (g_tabManager) g_tabManager->m_bUpdateLocked = TRUE;
}

void CTabManagerWnd::UnlockUpdate() {
    if (g_tabManager) g_tabManager->m_bUpdateLocked = FALSE;
}

BOOL CTabManagerWnd::OpenPageGroup(const char* name, int) {
    m_strLastOpenedGroup = name ? name : "";
    return !m_strLastOpenedGroup.IsEmpty();
}

int CTabManagerWnd::AddFrameTab(CWnd* frame, const char* name, BOOL select) {
    if (!m_pTabControl || !frame || !frame->GetSafeHwnd()) return -1;
    const auto data = reinterpret_cast<LPARAM>(frame->GetSafeHwnd());
    // The window handle is the tab's key: a second call for the same frame finds its tab and keeps
    // the old label, whatever name is passed.
    int index = m_pTabControl->FindItemByData(data);
    if (index < 0)
        index = m_pTabControl->InsertItem(0, m_pTabControl->GetItemCount(), name ? name : "", -1, data);
    if (index >= 0 && select) m_pTabControl->SetCurSel(index);
    return index;
}

CTabManagerWnd* GetTabManager() { return g_tabManager; }
