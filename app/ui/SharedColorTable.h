// The program-wide colour table of the standard controls: eight pairs of a
// back and a text colour, filled from the environment's colour items and
// handed to the formula plug-in so that its windows take the same colours.
#pragma once

#include <array>
#include <cstdint>

#include "platform/WinTypes.h"

struct SharedColorPair {
    COLORREF back = 0;
    COLORREF text = 0;
};

// The pairs, in order: dialog, static text, edit box, list box, scroll bar,
// button, tree, list control.
enum SharedColorSlot : int {
    kSharedColorDialog = 0,
    kSharedColorStatic,
    kSharedColorEdit,
    kSharedColorListBox,
    kSharedColorScrollBar,
    kSharedColorButton,
    kSharedColorTree,
    kSharedColorListCtrl,
    kSharedColorPairCount
};

struct SharedColorTable {
    uint32_t size = sizeof(SharedColorTable);  // a receiver checks it
    std::array<SharedColorPair, kSharedColorPairCount> pairs{};
};
