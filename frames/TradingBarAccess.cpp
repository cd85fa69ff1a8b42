/*
 * Finds the trading bar in the main window's bar map and passes login, account, price-click and
 * item-list traffic to it. The bar is looked up afresh on each call and no pointer to it is kept
 * here, so the senders simply return false while there is none. Making the bar goes through the
 * frame bar factory, and its shown state is kept in a settings file that the login step reads.
 */
#include "frames/TradingBarAccess.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "frames/FrameBarFactory.h"
#include "platform/Profile.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Messages.h"

namespace {

TradingBarMaker g_maker = nullptr;

CFrameWnd* MainWindow() {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // A main window object whose handle is already destroyed counts as no main window.
    return frame && ::IsWindow(frame->GetSafeHwnd()) ? frame : nullptr;
}

CString FilterMenuPath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

void ShowBar(CFrameWnd* frame, CControlBar* bar, BOOL show) {
    if (frame && bar) frame->ShowControlBar(bar, show, FALSE);
}

}  // namespace

void SetTradingBarMaker(TradingBarMaker maker) { g_maker = maker; }
TradingBarMaker GetTradingBarMaker() { return g_maker; }

CControlBar* FindTradingBar() { return LookupWordMap(GetFrameBarMap(MainWindow()), kTradingBarKind); }

ITradingBar* TradingBarOf(CControlBar* bar) { return dynamic_cast<ITradingBar*>(bar); }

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
        // A visible bar gives 0: it is hidden, "0" is written if asked, and 0 is returned.
        show = !bar->IsWindowVisible();
        ShowBar(frame, bar, show);
    } else if (!(bar = ShowTradingBar())) {
        return -1;
    }
    if (writeKey) WritePrivateProfileString("选项", "是否显示交易框", show ? "1" : "0", FilterMenuPath());
    return show ? 1 : 0;
}

void ShowTradingBarAfterLogin() {
    CControlBar* bar = FindTradingBar();
    // The key matters only when no bar exists; a missing key reads as 0 and makes none. A bar that
    // already exists is refreshed even if hidden.
    if (!bar && GetPrivateProfileInt("选项", "是否显示交易框", 0, FilterMenuPath()) != 0) bar = ShowTradingBar();
    if (ITradingBar* trading = TradingBarOf(bar)) trading->RefreshQuotes();
}

bool SendAccountToTradingBar(const char* user) {
    CControlBar* bar = FindTradingBar();
    if (!bar) return false;
    BYTE record[kTradingAccountSize] = {};
    // The first four bytes stay zero and the name starts at byte 4, cut to the space left. A null
    // user sends an all-zero record.
    if (user) std::memcpy(record + 4, user, strnlen(user, kTradingAccountSize - 4));
    COPYDATASTRUCT data{};
    data.dwData = kTradingAccountKind;
    data.cbData = sizeof record;
    data.lpData = record;
    CFrameWnd* frame = MainWindow();
    // WM_COPYDATA must be sent, not posted: the record lives on this stack and is valid only until
    // the call returns.
    bar->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(frame ? frame->GetSafeHwnd() : nullptr),
                     reinterpret_cast<LPARAM>(&data));
    return true;
}

bool SendPriceClickToTradingBar(const void* record) {
    static const UINT compileDragData = RegisterWindowMessage("Compile Drag Data");
    CControlBar* bar = FindTradingBar();
    if (!bar || !record) return false;
    bar->SendMessage(compileDragData, kPriceClickCode, reinterpret_cast<LPARAM>(record));
    return true;
}

bool CollectTradingBarItems(std::vector<void*>& out) {
    CControlBar* bar = FindTradingBar();
    ITradingBar* trading = TradingBarOf(bar);
    // A non-null trading interface implies a non-null bar, so the visibility call needs no test of
    // its own.
    if (!trading || !bar->IsWindowVisible()) return false;
    trading->CopyItemList(out);
    return true;
}

void CloseTradingBarProgram() {
    if (ITradingBar* trading = TradingBarOf(FindTradingBar())) trading->CloseTradingWindow();
}
