// The report tabs a split-page pane keeps for its quote table: the active tab
// index and the tab definitions as one text of lines ending in CR LF, in a
// buffer of 14402 bytes with its terminator.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct PaneTabState {
    static constexpr int kTextSize = 14402;

    SHORT activeIndex = -1;
    char text[kTextSize] = {};

    // The lines of the text; a text without terminator within the buffer is
    // read up to the buffer's end.
    std::vector<CString> GetEntries() const;
    // Writes whole lines while they fit with the terminator; later lines are
    // left out.
    void SetEntries(const std::vector<CString>& entries);
};
