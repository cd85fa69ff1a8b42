#include "app/ui/standin/Services.h"

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {
int g_menuHookUsers = 0;
}

int PublishMainWindowInRegistry(CWnd* mainWindow, const char* title) {
    using registry::Root;
    HWND hwnd = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    CString handle = CString::Formatted("%u", HandleFromHwnd(hwnd));
    registry::SetString(Root::CurrentUser, kPublishedWindowKey, "Handle", handle);
    registry::SetString(Root::CurrentUser, kPublishedWindowKey, "Name",
                        path::FromNative(process::CurrentExecutablePath()).c_str());
    registry::SetDword(Root::CurrentUser, kPublishedWindowKey, "ProcessId",
                       static_cast<DWORD>(process::CurrentProcessId()));
    if (!title || !*title) return 0;
    registry::SetString(Root::CurrentUser, kPublishedWindowKey, "Title", title);
    return 1;
}

void HoldMenuHook() { ++g_menuHookUsers; }

void ReleaseMenuHook() {
    if (g_menuHookUsers > 0) --g_menuHookUsers;
}

int GetMenuHookUserCount() { return g_menuHookUsers; }

namespace {
int g_hotKeyTableLoads = 0;
}  // namespace

void LoadHotKeyTable(const char*) { ++g_hotKeyTableLoads; }
int HotKeyTableLoads() { return g_hotKeyTableLoads; }

UINT CVerInfoDlg::s_lastTemplateId = 0;

int CVerInfoDlg::DoModal() {
    s_lastTemplateId = m_templateId;
    return AfxMessageBox("CorvelStar", MB_OK | MB_ICONINFORMATION);
}

