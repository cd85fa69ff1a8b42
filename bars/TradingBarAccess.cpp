/*
 * Reaches the trading bar through the main frame's map of bars, looking it up anew on every call
 * so that no pointer to a closed bar is kept. Data goes to it as window messages, other requests
 * through its ITradingBar interface; without a bar, the senders and the collector return false.
 */
#include "bars/TradingBarAccess.h"

#include <cstring>

#include "platform/ui/ControlBar.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Messages.h"

namespace {

TradingBarMaker g_maker = nullptr;

CFrameWnd* MainWindow() {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame && ::IsWindow(frame->GetSafeHwnd()) ? frame : nullptr;
}

}  // namespace

void SetTradingBarMaker(TradingBarMaker maker) { g_maker = maker; }
TradingBarMaker GetTradingBarMaker() { return g_maker; }

CControlBar* FindTradingBar() { return LookupWordMap(GetFrameBarMap(MainWindow()), kTradingBarKind); }

ITradingBar* TradingBarOf(CControlBar* bar) { return dynamic_cast<ITradingBar*>(bar); }

bool SendAccountToTradingBar(const char* user) {
    CControlBar* bar = FindTradingBar();
    if (!bar) return false;
    BYTE record[kTradingAccountSize] = {};
    // The text starts at byte 4 and is cut to the room left; the bytes before it and the unused
    // rest stay zero.
    if (user) std::memcpy(record + 4, user, strnlen(user, kTradingAccountSize - 4));
    COPYDATASTRUCT data{};
    data.dwData = kTradingAccountKind;
    data.cbData = sizeof record;
    data.lpData = record;
    CFrameWnd* frame = MainWindow();
    // SendMessage returns only after the bar has handled the message, so the record may live on
    // the stack.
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
    // Testing trading first also covers a null bar, since the cast of null gives null.
    if (!trading || !bar->IsWindowVisible()) return false;
    trading->CopyItemList(out);
    return true;
}

void CloseTradingBarProgram() {
    if (ITradingBar* trading = TradingBarOf(FindTradingBar())) trading->CloseTradingWindow();
}
