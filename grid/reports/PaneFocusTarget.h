// A pane window that can take the row selection over from the pane the
// user leaves with the arrow keys (the ranking grids of a multi-grid page).
#pragma once

#include "platform/WinTypes.h"

class CWnd;

class IPaneFocusTarget {
public:
    virtual ~IPaneFocusTarget() = default;
    // Moves the selection from the previous pane for a key (0, VK_UP or
    // VK_DOWN); 1 when it moved, 0 when this pane declines.
    virtual int MoveFocusFrom(CWnd* previous, UINT key) = 0;
};
