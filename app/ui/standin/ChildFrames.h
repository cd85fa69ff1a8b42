// Stand-ins for the split-page frames of the page templates; the page frame
// itself and the lookups of the program's page frames are frames/ChildFrame.h.
#pragma once

#include "frames/ChildFrame.h"

class CChildFrameSplit : public CChildFrame {
    DECLARE_DYNCREATE(CChildFrameSplit)
public:
    // A saved stock-pool layout to show; the split page that lays it out is
    // not built, so the frame keeps the path (its page says it is not done).
    virtual void LoadStockPoolLayout(const CString& path, int, int, int how) {
        m_strLayoutPath = path;
        m_nLayoutMode = how;
    }
    CString m_strLayoutPath;
    int m_nLayoutMode = 0;
};

class CChildFrameSuperStock : public CChildFrameSplit {
    DECLARE_DYNCREATE(CChildFrameSuperStock)
};
