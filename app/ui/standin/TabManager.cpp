#include "app/ui/standin/TabManager.h"

namespace {
CTabManagerWnd* g_tabManager = nullptr;
}

CTabManagerWnd::CTabManagerWnd() { g_tabManager = this; }

CTabManagerWnd::~CTabManagerWnd() {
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

CTabManagerWnd* GetTabManager() { return g_tabManager; }
