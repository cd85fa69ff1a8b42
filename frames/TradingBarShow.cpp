/*
 * Makes, toggles and restores the trading bar on the main window. Toggling and the login step both
 * look for an existing bar first and fall back to ShowTradingBar; the toggle can save the state
 * that the login step later reads.
 */
#include "frames/TradingBarShow.h"

#include "app/DirectoryTable.h"
#include "frames/FrameBarFactory.h"
#include "platform/Profile.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

CFrameWnd* MainWindow() {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame && ::IsWindow(frame->GetSafeHwnd()) ? frame : nullptr;
}

CString FilterMenuPath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

void ShowBar(CFrameWnd* frame, CControlBar* bar, BOOL show) {
    if (frame && bar) frame->ShowControlBar(bar, show, FALSE);
}

}  // namespace

CControlBar* ShowTradingBar() {
    CFrameWnd* frame = MainWindow();
    CControlBar* bar = CreateFrameDialogBar(GetFrameBarMap(frame), frame, nullptr, kTradingBarKind);
    ShowBar(frame, bar, TRUE);
    return bar;
}

int ToggleTradingBar(bool writeKey) {
    CFrameWnd* frame = MainWindow();
    CControlBar* bar = FindTradingBar();
    BOOL show = TRUE;
    if (bar) {
        show = !bar->IsWindowVisible();
        ShowBar(frame, bar, show);
    } else if (!(bar = ShowTradingBar())) {
        // Leaves before the write, so a failed creation keeps the stored key as it was.
        return -1;
    }
    // A bar just made keeps show at TRUE, so "1" is written and 1 returned.
    if (writeKey) WritePrivateProfileString("选项", "是否显示交易框", show ? "1" : "0", FilterMenuPath());
    return show ? 1 : 0;
}

void ShowTradingBarAfterLogin() {
    CControlBar* bar = FindTradingBar();
    if (!bar && GetPrivateProfileInt("选项", "是否显示交易框", 0, FilterMenuPath()) != 0) bar = ShowTradingBar();
    // Also covers a null bar, for which the cast yields null.
    if (ITradingBar* trading = TradingBarOf(bar)) trading->RefreshQuotes();
}
