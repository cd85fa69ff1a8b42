// The colour table of the menu and bar kit: the colour the kit paints with
// for a numeric colour index. Indexes below 1000 are system colour indexes
// (GetSysColor). The kit's own indexes default to system colours or blends
// of them (the table is in docs/platform.md):
//   1000 face           1001 light face        1010 text       1011 hot text
//   2001 menu text area 2003 XP highlight      2004 XP border  2005 rarely-used face
//   2006 hot pressed text
//   3017 / 3018 start and end of the icon-column gradient
// Any other index gives the face colour. Tests replace entries.
#pragma once

#include "platform/WinTypes.h"

enum KitColorIndex : int {
    kKitFace = 1000,
    kKitLightFace = 1001,
    kKitText = 1010,
    kKitHotText = 1011,
    kKitMenuTextArea = 2001,
    kKitHighlight = 2003,
    kKitBorder = 2004,
    kKitRarelyUsedFace = 2005,
    kKitHotPressedText = 2006,
    kKitGradientStart = 3017,
    kKitGradientEnd = 3018,
};

COLORREF GetKitColor(int index);

// Replaces one entry until ResetKitColors (tests, skins of the kit itself).
void SetKitColor(int index, COLORREF color);
void ResetKitColors();
