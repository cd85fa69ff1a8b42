// Item tips of the tree control: with TVS_INFOTIP the tree asks its parent
// for an item's tip (WM_NOTIFY TVN_GETINFOTIPA) each time the pointer moves
// onto another item's label; the parent may fill pszText (cchTextMax bytes).
// The tree shows no tip window of its own.
#pragma once

#include "platform/ui/TreeCtrl.h"

#define TVS_INFOTIP 0x0800
#define TVN_GETINFOTIPA (TVN_FIRST - 13)

struct NMTVGETINFOTIPA {
    NMHDR hdr;
    LPSTR pszText;
    int cchTextMax;
    HTREEITEM hItem;
    LPARAM lParam;
};
