// Enrols a pane that a page frame sends for (a chart region, a panel, a
// grid of a page) in the rounds of asking again (PaneRequests.h): the
// pane counts as shown while its window is visible, and asking again is
// the page frame's request for its page's data (AskPageFrameAgain), once
// per frame and round.
// A window outside any page frame (a strip in a bar of the main window)
// asks through the active page frame.
#pragma once

#include <functional>

class CPaneRequests;
class CPageHostFrame;
class CWnd;

// window gives the window that shows the pane now, or null.
void AskAgainWithPage(CPaneRequests& requests, std::function<CWnd*()> window);
// The frame asks for its page's data again, and the strip beside its
// active page for its tab.
void AskPageFrameAgain(CPageHostFrame* frame);
// The page frame that sends for a window's panes, or null.
CPageHostFrame* PageFrameOfWindow(CWnd* window);
