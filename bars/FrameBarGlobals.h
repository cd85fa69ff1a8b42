// Small process-wide values of the frame-bar code, made before the
// application starts and freed at exit. The bars that use them fill them;
// here they hold their start values.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The index status bar's face colour: COLOR_BTNFACE at start.
extern COLORREF g_statusBarFaceColor;
// The index status bar's two texts: empty.
extern CString g_statusBarTexts[2];
// The main-frame title bar's menu buttons: command id -> menu text; empty.
extern std::unordered_map<UINT, CString> g_titleBarCommands;
// Tool bar button sizes: small (16, 15) and large (24, 24).
extern const SIZE g_toolBarButtonSizes[2];
// The XP-style menus: the menu's rectangle (empty) and its items by id.
extern RECT g_menuRect;
extern std::unordered_map<UINT, void*> g_menuItems;
// The top tool bar's drawing settings: mode 0, no colours.
struct TopToolBarSettings {
    DWORD mode = 0;
    std::vector<COLORREF> colors;
};
extern TopToolBarSettings g_topToolBarSettings;
