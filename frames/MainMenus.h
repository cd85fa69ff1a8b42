// The main frame's resources: the main menus by market class (24101 stocks,
// 24102 Hong Kong, 24103 futures and foreign markets, 24105 foreign
// exchange) and the default menu 128, the connection pop-up 26037, the main
// tool bar 26151, the drawing-tools bar 10162 and the program icon 10111.
// The menus hold the commands that the page frames answer (29794 to 30294
// and the market, scheme, information and help commands) and a "Window"
// pop-up.
#pragma once

#include "chart/framework/MarketKindFilter.h"
#include "pages/MarketMenuIds.h"
#include "platform/ui/Messages.h"

constexpr UINT IDR_MAIN_MENU_BASE = 24100;
constexpr UINT IDR_MAIN_TOOLBAR = 26151;
constexpr UINT IDR_DRAWING_TOOLBAR = 10162;
constexpr UINT IDR_CONNECTION_POPUP = 26037;
constexpr UINT IDI_PROGRAM_ICON = 10111;

// Registers the resources above (once; later calls do nothing).
void RegisterMainFrameResources();
