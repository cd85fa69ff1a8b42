// A menu as flat records (PageMenuItem, 74 bytes each), for pages that hand
// their menus to a plug-in: one record per item in menu order, a popup's
// items right after the popup's own record.
//   popup      text, id -1, parent -1, state 0; its items carry the
//              popup's position in its menu plus one as their parent
//   command    text, id, the parent value given, the item's state
//   separator  text "-", id 0, the parent value given, state 0
// Texts are cut at a whole character to at most 63 bytes (terminated).
#pragma once

#include <cstdint>
#include <vector>

#include "pages/PageContextMenus.h"

class CMenu;

// Appends the records of the menu; with enabledOnly grayed or disabled
// commands (state bits 1 or 2) are left out. 1, or 0 without a menu.
int FlattenMenu(std::vector<PageMenuItem>& records, CMenu* menu, int16_t parent, bool enabledOnly);
