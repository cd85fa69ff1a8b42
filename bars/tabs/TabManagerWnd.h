// The page-tab manager: takes over the main frame's MDI client, sees every
// child frame come, activate and go, and keeps a row of page tabs in step:
// the tabs of the current page group (a section of WindowTab.ini), the
// selected tab following the active page frame, a closed page's tab kept
// with no window (or, for a temporary tab, removed).
//
// The tabs live either in a strip of its own (laid out as a band along one
// edge of the client area) or in a tab control the frame supplies (driven by
// TCM_ messages). What a page frame is, whether a page name is registered
// and how a group's first page opens are the page frames' business: they
// come through TabManagerPageHooks.
//
// One program-wide instance: the newest one made, until it goes.
#pragma once

#include <functional>

#include "platform/CString.h"
#include "platform/ui/Wnd.h"

class CMDIFrameWnd;
class CNuvCoolTab;
struct PageRecord;

struct TabManagerPageHooks {
    // The page name of a child frame; empty when the window is no page frame.
    std::function<CString(CWnd* child)> pageNameOf;
    // TRUE when the page registry knows the name.
    std::function<bool(const CString& name)> pageKnown;
    // Opens a group's first page in place of every open page, showing the
    // active page's stock.
    std::function<void(const CString& name)> openFirstPage;
};
void SetTabManagerPageHooks(TabManagerPageHooks hooks);

class CTabManagerWnd : public CWnd {
public:
    CTabManagerWnd();
    ~CTabManagerWnd() override;

    // Takes over the frame's MDI client; with a tab control (a window) the
    // tabs go there, else with createOwn into a strip of its own, else the
    // manager only watches. FALSE for no frame, a frame that is no MDI frame,
    // one attached already, or a client that cannot be taken over.
    BOOL Attach(CMDIFrameWnd* frame, CWnd* tabCtrl, BOOL createOwn);
    // FALSE when not attached.
    BOOL Detach();
    BOOL IsAttached() const { return m_pFrame != nullptr; }

    CNuvCoolTab* CreateTabStrip();
    CNuvCoolTab* GetTabStrip() const { return m_pTabStrip; }
    CWnd* GetSuppliedTabCtrl() const { return m_pTabCtrl; }

    // Arms the one-shot refresh (1000 ms); FALSE when one is pending.
    BOOL ScheduleRefresh();
    BOOL IsRefreshPending() const { return m_nRefreshTimer != 0; }
    // The refresh pass: links tabs to the page frames by page name and
    // selects the active one's.
    void RelabelTabs();

    // Set / clear the lock of the program-wide instance (nothing when there
    // is none); a flag, not a counter.
    static void LockUpdate();
    static void UnlockUpdate();
    // Clears the lock; a refresh that met it is armed again.
    void Unlocked();

    // Rebuilds the page tabs from the group and makes it current; with
    // openFirst the group's first page replaces every open page.
    virtual void OpenPageGroup(const char* name, BOOL openFirst);
    // Appends a page tab; a temporary tab (flags 0x1) only when no tab has
    // the page name as caption.
    void AddPageTab(const char* caption, const char* pageName, HWND window, int flags, BOOL record);
    // Writes the page into the current group (nothing without a group name).
    void RecordPageInGroup(const char* pageName);

    BOOL m_bUpdateLocked = FALSE;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The pane's share of the frame's layout: the strip's band is cut off
    // the rectangle and the strip moved into it.
    void CalcWindowRect(RECT* rect);

private:
    LRESULT OnMdiCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnMdiActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnMdiDestroy(WPARAM wParam, LPARAM lParam);
    void PaintEdge();
    void RelabelStrip();
    void RelabelControl();
    void RecalcFrame();
    void SetClientEdge(BOOL on);
    void AddTab(const char* caption, const char* pageName, HWND window, int flags, BOOL record);
    int FindControlTab(LPARAM window) const;
    int FindControlText(const char* text) const;

    CWnd* m_pTabCtrl = nullptr;
    CNuvCoolTab* m_pTabStrip = nullptr;
    CMDIFrameWnd* m_pFrame = nullptr;
    UINT_PTR m_nRefreshTimer = 0;
    // A refresh asked for while the lock was held runs when it is released.
    BOOL m_bRefreshDeferred = FALSE;
};

CTabManagerWnd* GetTabManager();

// The group file: WindowTab.ini of the Setting folder.
CString GetWindowTabIniPath();
// The current group (profile [TAB页面分组] TAB页面分组, "当前打开分组" when
// unset); the writers do nothing and answer FALSE when it is empty.
CString CurrentPageGroupName();
BOOL AddPageRecordToGroup(const PageRecord& record);
BOOL AddPageNameToGroup(const char* pageName);
BOOL RemovePageFromGroup(const char* pageName);
