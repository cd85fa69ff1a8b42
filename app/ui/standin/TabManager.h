// Stand-in for the page-tab manager window: the one program-wide instance
// (null until the main frame makes one) and its update lock, which keeps it
// from re-labelling tabs while page frames are created.
#pragma once

#include "platform/ui/Wnd.h"

class CTabManagerWnd : public CWnd {
public:
    // The newest instance becomes the program-wide one until it goes.
    CTabManagerWnd();
    ~CTabManagerWnd() override;

    // Set / clear the lock of the program-wide instance (nothing when there
    // is none).
    static void LockUpdate();
    static void UnlockUpdate();

    // Opens the pages of the workspace as page tabs; the stand-in only
    // remembers the name.
    virtual BOOL OpenPageGroup(const char* name, int activate);
    CString m_strLastOpenedGroup;

    BOOL m_bUpdateLocked = FALSE;
    // 1: it makes its own tab control; 0: it uses the main frame's tab bar.
    int m_ownTabControl = 1;
};

CTabManagerWnd* GetTabManager();
