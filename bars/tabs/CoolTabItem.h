// One item of the program's own tab strip: a tab, a fixed item at the start
// of the strip or a fixed item at its far end. The strip owns its items.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

// Kind bits the strip reads.
enum CoolTabKind : DWORD {
    kCoolTabNotifyAgain = 0x2000,  // a click on the selected tab notifies again
    kCoolTabFixedStart = 0x10000000,
    kCoolTabLink = 0x40000000,
};

// State flags of one drawing pass (also used by the layout).
enum CoolTabState : DWORD {
    kTabStateFixed = 0x1,
    kTabStateFirst = 0x2,
    kTabStateHotAfterSelected = 0x4,
    kTabStateOnTop = 0x10,
    kTabStateLast = 0x40,
    kTabStateAtStored = 0x80,
    kTabStateLeadingHidden = 0x100,
    kTabStateRightArrow = 0x200,
    kTabStateLeftItem = 0x400,
    kTabStateCloseHot = 0x800,
};

struct CoolTabItem {
    DWORD kind = 0;
    CRect rect{0, 0, 0, 0};
    CString caption;
    int image = -1;
    LPARAM data = 0;
    CString command;
    CString extra;
    int icon = -1;
    SHORT flags = 0;
    SHORT dropWidth = 0;
    CRect closeRect{0, 0, 0, 0};
};
