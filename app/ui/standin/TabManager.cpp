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

CTabManagerWnd* GetTabManager() { return g_tabManager; }
