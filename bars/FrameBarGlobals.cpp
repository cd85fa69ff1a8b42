/*
 * Defines the frame bars' shared start values; the two unordered maps are made with ten buckets
 * requested in advance.
 */
#include "bars/FrameBarGlobals.h"

#include "platform/SysColors.h"

COLORREF g_statusBarFaceColor = GetSysColor(COLOR_BTNFACE);
CString g_statusBarTexts[2];
std::unordered_map<UINT, CString> g_titleBarCommands(10);
const SIZE g_toolBarButtonSizes[2] = {{16, 15}, {24, 24}};
RECT g_menuRect{};
std::unordered_map<UINT, void*> g_menuItems(10);
TopToolBarSettings g_topToolBarSettings;
