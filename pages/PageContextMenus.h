// The page's right-click menus: the record of the flat menu export, the
// facts of a page's report grid that edit the block menu, and the menu
// resources the page menus load (report menus 24601-24605 by market class,
// 31906 "返回", 26030 finance pictures, 26036 index pages, and the page
// menus 26070-26073 by content kind).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;

#pragma pack(push, 1)
// One item of the flat export: a separator reads "-"; a popup has id -1 and
// parent -1, its items the popup's position in its menu plus 1; top-level
// items parent 0.
struct PageMenuItem {
    char text[64] = {};
    int32_t id = -1;
    int16_t parent = 0;
    int32_t state = 0;
};
#pragma pack(pop)
static_assert(sizeof(PageMenuItem) == 74, "menu item record");

// A request for the flat export: the click point (client units).
struct PageMenuRequest {
    POINT point{0, 0};
    std::vector<PageMenuItem> items;
};

// What the block menu needs to know of the page's report grid.
struct PageMenuGrid {
    bool present = false;
    CString gridClass;            // the grid's class name
    bool columnSettings = false;  // offers "设置显示字段..."
    int blockEntryKind = -1;      // kind of the current block-list entry (0x300 a user block)
    bool hasNextDay = false;      // a trade-history grid before its stock's last day
    CString blockName;            // the block-list entry's name, empty when it has none
};

// The popup of the first item whose trimmed text equals the text (ignoring
// case), or null.
CMenu* FindSubMenuByText(CMenu* menu, const char* text);
// The common indicators of the shared name map (28827 up) and the indicator
// chart templates of the favourites (28858 up), after a separator; a new
// column every 15 entries.
void BuildCommonIndicatorMenu(CMenu* popup);
void BuildIndicatorChartMenu(CMenu* popup);

// Registers the menus above (once).
void RegisterPageContextMenus();
// The menu's first popup; a menu without one is its own popup.
CMenu* FirstPopupOf(CMenu& menu);
