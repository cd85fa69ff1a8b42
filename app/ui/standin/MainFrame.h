// Stand-in for the main frame: the MDI frame that hosts the page frames,
// with the once-per-run connection start and its close handling.
#pragma once

#include "platform/ui/Frame.h"

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Acts once per run: connects at once when the auto-connect flag (or the
    // second connect flag) is set, else posts the connect dialog command.
    // Returns kConnectNow, kConnectDialogPosted or 0 after the first call.
    enum { kConnectNow = 1, kConnectDialogPosted = 2 };
    int ConnectOnce();
    static void ResetConnectOnceForTesting();
    static int s_connectFlag;  // the second program-wide connect flag

    // Ends the frame without asking (a newer copy asked this one to close).
    void CloseWithoutAsking();

    // While this switch (1 at start) is set and the option "关闭系统时候显示提示"
    // is non-zero, closing asks "是否退出系统？" and only Yes closes.
    static int s_askBeforeExit;

    ~CMainFrame() override;

    // Publishes the frame as GetMainFrameWnd after the base creation, and
    // withdraws it when the window is destroyed.
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnClose() override;
};

// The auto-connect flag, set by the "StartAutoConnect" switch.
extern int g_autoConnectFlag;

// The command of the connect dialog.
constexpr UINT ID_CONNECT_DIALOG = 30046;

// The tool-tip status word of the GUI thread; start-up sets 0x40000000 so
// that deactivating the main window leaves tool tips alone.
extern DWORD g_toolTipStatus;
