// The active page frame as the common controls reach it: the window their
// commands go to and their menus belong to, and the repaint of its views.
// The page frames' host side installs the entry; without it there is no
// active page (null) and nothing is repainted.
#pragma once

class CWnd;

struct ActivePageEntry {
    CWnd* (*window)() = nullptr;
    // Repaints every view of every page frame through the active one.
    void (*refreshAllViews)() = nullptr;
};
void SetActivePageEntry(const ActivePageEntry& entry);

// The active page frame's window, or null.
CWnd* GetActivePageWindow();
// Nothing without an active page frame.
void RefreshActivePageViews();
