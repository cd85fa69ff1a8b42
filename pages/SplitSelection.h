// A view of the split page that may take a selection before the page frame
// decides where it goes ("Compile Drag Data", see the frame's routing).
#pragma once

#include "platform/WinTypes.h"

class ISplitSelectionTarget {
public:
    virtual ~ISplitSelectionTarget() = default;
    // 0 not taken, 4096 "open the stock in a page of its own", any other
    // value taken.
    virtual int OnSplitSelection(WPARAM code, LPARAM record) = 0;
};
