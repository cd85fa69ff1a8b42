// Stand-ins for the split-page frames of the page templates; the page frame
// itself and the lookups of the program's page frames are frames/ChildFrame.h.
#pragma once

#include "frames/ChildFrame.h"

class CChildFrameSplit : public CChildFrame {
    DECLARE_DYNCREATE(CChildFrameSplit)
};

class CChildFrameSuperStock : public CChildFrameSplit {
    DECLARE_DYNCREATE(CChildFrameSuperStock)
};
