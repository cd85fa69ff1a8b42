/*
 * Runs the main frame from creation to close. The frame registers itself as the program's main
 * frame once the base class has created it, and starts connecting only on the first request.
 * Closing may ask the user, then releases the plug-in objects and the column catalogue before the
 * base class closes the window.
 */
#include "app/ui/standin/MainFrame.h"

#include "app/ColumnGroup.h"
#include "app/Environment.h"
#include "app/MainFrameAccess.h"
#include "app/ui/PluginLibraries.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

int g_autoConnectFlag = 0;
DWORD g_toolTipStatus = 0;
int CMainFrame::s_connectFlag = 0;
int CMainFrame::s_askBeforeExit = 1;

namespace {
bool g_connectDone = false;

// The option item "关闭系统时候显示提示".
constexpr DWORD kAskOnExitOptionKey = 26211;

ResourceRegistrar s_resources([] { RegisterStringResource(128, "CorvelStar"); });
}  // namespace

int CMainFrame::ConnectOnce() {
    if (g_connectDone) return 0;
    // Set before any other work, so a nested call returns 0.
    g_connectDone = true;
    RecalcLayout();
    if (g_autoConnectFlag || s_connectFlag) return kConnectNow;  // the servers connect without the dialog
    // Posted, not sent: the command is handled from the message loop after this method has
    // returned.
    PostMessage(WM_COMMAND, ID_CONNECT_DIALOG, 0);
    return kConnectDialogPosted;
}

void CMainFrame::ResetConnectOnceForTesting() { g_connectDone = false; }

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    const int result = CMDIFrameWnd::OnCreate(lpcs);
    if (result != -1) SetMainFrameWnd(this);
    return result;
}

void CMainFrame::OnDestroy() {
    // The comparison keeps another frame's registration intact.
    if (GetMainFrameWnd() == this) SetMainFrameWnd(nullptr);
    CMDIFrameWnd::OnDestroy();
}

CMainFrame::~CMainFrame() {
    if (GetMainFrameWnd() == this) SetMainFrameWnd(nullptr);
}

void CMainFrame::OnClose() {
    // With the flag at 0 the option is not read and no question appears.
    if (s_askBeforeExit && GetEnvironment()->GetOptionIntByKey(kAskOnExitOptionKey) != 0 &&
        MessageBox("是否退出系统？", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;  // the window stays
    }
    ReleasePluginObjects();
    ReleaseColumnCatalogue();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::CloseWithoutAsking() {
    // The flag is static and stays 0, so later closes do not ask either.
    s_askBeforeExit = 0;
    OnClose();
}
