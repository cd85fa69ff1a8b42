// The main frame's resources: the main menus by market class (24101 stocks,
// 24102 Hong Kong, 24103 futures and foreign markets, 24105 foreign
// exchange) and the default menu 128, the connection pop-up 26037, the main
// tool bar 26151, the drawing-tools bar 10162 and the program icon 10111.
// The menus hold the commands that the page frames answer (29794 to 30294
// and the market, scheme, information and help commands) and a "Window"
// pop-up.
#pragma once

#include "platform/ui/Messages.h"

constexpr UINT IDR_MAIN_MENU_BASE = 24100;
constexpr UINT IDR_MAIN_TOOLBAR = 26151;
constexpr UINT IDR_DRAWING_TOOLBAR = 10162;
constexpr UINT IDR_CONNECTION_POPUP = 26037;
constexpr UINT IDI_PROGRAM_ICON = 10111;

// Registers the resources above (once; later calls do nothing).
void RegisterMainFrameResources();

// The market-dependent variant of a menu base id: for the bases 24100,
// 24200, 24300, 24310, 24400, 24410, 24500, 24600 and 24610 the market
// class 0x1000 gives base + 1, 0x2000 base + 2, 0x4000 and 0x5000 base + 3,
// 0x8000 base + 5, any other class -1; class -1 is the class of the active
// page's stock. Other ids come back unchanged.
int GetMarketMenuId(int baseId, int marketClass);
// Class -1: the market class of the stock the active page frame shows (0
// without a page frame, 0x1000 when it shows none); others unchanged.
int GetActiveStockMarketKind(int marketClass);

// Hides the market kinds that "市场菜单" of FilterMenu.cfg leaves out (key:
// a market type in hex, low digit 0 for the whole market; value: the kind
// codes that stay); 0 without the file.
int FilterMarketKinds();
