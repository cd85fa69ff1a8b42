#include "app/ui/standin/MainFrame.h"

#include "app/ui/PluginLibraries.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

int g_autoConnectFlag = 0;
DWORD g_toolTipStatus = 0;
int CMainFrame::s_connectFlag = 0;

namespace {
bool g_connectDone = false;

ResourceRegistrar s_resources([] { RegisterStringResource(128, "CorvelStar"); });
}  // namespace

int CMainFrame::ConnectOnce() {
    if (g_connectDone) return 0;
    g_connectDone = true;
    RecalcLayout();
    if (g_autoConnectFlag || s_connectFlag) return kConnectNow;  // the servers connect without the dialog
    PostMessage(WM_COMMAND, ID_CONNECT_DIALOG, 0);
    return kConnectDialogPosted;
}

void CMainFrame::ResetConnectOnceForTesting() { g_connectDone = false; }

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) { return CMDIFrameWnd::OnCreate(lpcs); }

void CMainFrame::OnClose() {
    ReleasePluginObjects();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::CloseWithoutAsking() { OnClose(); }
