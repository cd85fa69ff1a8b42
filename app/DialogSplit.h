// The settings of one split-page pane. Only the pane's report tabs are held
// here so far; the split pages that edit the rest come later.
#pragma once

#include "app/PaneTabState.h"

class CDialogSplit {
public:
    PaneTabState m_tabState;
};
