// The main window's trading bar (bar kind 0x1007). The bar is made by a
// layer above the bars: the others reach it through ITradingBar, and the
// frames make it (frames/TradingBarShow.h) through the maker installed at
// start-up (none installed: no bar, and the commands that show it say so).
//
// The bar shows and hides; once made it stays until the main window goes.
// Command 27197 toggles it and writes the new state to "是否显示交易框"
// (section "选项" of FilterMenu.cfg); the main window's button 9999 toggles
// it without writing; a finished user-server login makes and shows it when
// that key is set. While shown, its contracts join the page requests.
#pragma once

#include <cstdint>
#include <vector>

#include "bars/FrameBarMap.h"
#include "platform/WinTypes.h"

class CControlBar;
class CFrameWnd;

class ITradingBar {
public:
    virtual ~ITradingBar() = default;
    // Appends the bar's contracts (StockInfo pointers) to out.
    virtual void CopyItemList(std::vector<void*>& out) const = 0;
    // Called after a login; does nothing.
    virtual void RefreshQuotes() = 0;
    // Asks the trading program to close its window.
    virtual void CloseTradingWindow() = 0;
};

constexpr UINT kTradingBarCommand = 27197;
constexpr UINT kTradingBarButton = 9999;
// The login road's record for the bar (WM_COPYDATA kind 308): a 32-bit zero
// and the user name, at most 64 bytes.
constexpr uint32_t kTradingAccountKind = 308;
constexpr size_t kTradingAccountSize = 68;

using TradingBarMaker = CControlBar* (*)(CFrameWnd* frame);
void SetTradingBarMaker(TradingBarMaker maker);
TradingBarMaker GetTradingBarMaker();

// The main window's bar, or null when none was made (or its window died).
CControlBar* FindTradingBar();
ITradingBar* TradingBarOf(CControlBar* bar);
// Sends the kind-308 record of the user to the bar window; false without a bar.
bool SendAccountToTradingBar(const char* user);
// A quote panel's price click ("Compile Drag Data" 0x0D10 with the click
// record) for the bar to forward; false without a bar.
constexpr WPARAM kPriceClickCode = 0x0D10;
bool SendPriceClickToTradingBar(const void* record);
// Whether the bar is shown; its contracts into out then.
bool CollectTradingBarItems(std::vector<void*>& out);
// The main window is closing: the bar (when there is one) asks the trading
// program to close its window.
void CloseTradingBarProgram();
