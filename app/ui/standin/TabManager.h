// Stand-in for the page-tab manager window: the one program-wide instance
// (null until the main frame makes one) and its update lock, which keeps it
// from re-labelling tabs while page frames are created.
#pragma once

#include "platform/ui/Wnd.h"

class CNuvCoolTab;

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

    // The tab control of the page frames' tabs (not owned; null when none is
    // attached): each tab's data is its child frame's window, 0 while the
    // tab's layout is not open yet.
    void AttachTabControl(CNuvCoolTab* tabs) { m_pTabControl = tabs; }
    CNuvCoolTab* GetTabControl() const { return m_pTabControl; }
    // The tab of the page frame (item data: the frame's window), added under
    // the page name when the frame has none yet, selected when asked; its
    // index, -1 without a tab control or a frame.
    virtual int AddFrameTab(CWnd* frame, const char* name, BOOL select);

    BOOL m_bUpdateLocked = FALSE;
    // 1: it makes its own tab control; 0: it uses the main frame's tab bar.
    int m_ownTabControl = 1;

private:
    CNuvCoolTab* m_pTabControl = nullptr;
};

CTabManagerWnd* GetTabManager();
