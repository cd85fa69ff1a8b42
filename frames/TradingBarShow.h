// Making and showing the main window's trading bar (bar kind 0x1007)
// through the page frames' bar factory. Command 27197 toggles it and writes
// the new state to "是否显示交易框" (section "选项" of FilterMenu.cfg); the
// main window's button 9999 toggles it without writing; a finished
// user-server login makes and shows it when that key is set.
#pragma once

#include "bars/TradingBarAccess.h"

class CControlBar;

// Makes the bar on the main window when there is none and shows it.
CControlBar* ShowTradingBar();
// Toggles the bar: made and shown when missing, else its visibility
// inverted. The new visibility (1, 0), or -1 when no bar can be made.
int ToggleTradingBar(bool writeKey);
// After a user-server login: with "是否显示交易框" set and no bar yet, the
// bar is made and shown; then its RefreshQuotes.
void ShowTradingBarAfterLogin();
