// What the top bar buttons reach of the frames: the frames install these
// at start-up (InstallTopBarActions); an action without its hook does
// nothing and answers 0.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"

class CWnd;

struct TopBarActionHooks {
    // Finds or opens the page of a saved layout (open 1: opens it, 0: only
    // when it is found open); the page frame, null when none resulted.
    CWnd* (*openLayout)(const CString& name, int open) = nullptr;
    // Runs a link command in the active page frame.
    void (*runLinkCommand)(const CString& name) = nullptr;
    // The menu of the page tabs' fixed item with that id, at a screen point.
    int (*showFixedItemMenu)(int id, CPoint screen, CWnd* target) = nullptr;
    // Opens a page group as tabs; -1 without the page-tab manager.
    int (*openPageGroup)(const CString& name) = nullptr;
    // Shows the information tree bar at a tab (see ShowInfoTreeTab).
    int (*showInfoTreeTab)(int key) = nullptr;
    // Opens or activates the page of a quote-page command.
    void (*openQuotePage)(int command) = nullptr;
    // Saves the active page as a new layout under a name the user gives;
    // the page frame, null when nothing was saved.
    CWnd* (*saveLayout)(CString& name) = nullptr;
    // The active page frame, null when none.
    CWnd* (*activePageFrame)() = nullptr;
};

void SetTopBarActionHooks(const TopBarActionHooks& hooks);
const TopBarActionHooks& GetTopBarActionHooks();
