// The main frame's left tree bar (bar kind 0x1005, control bar 4101) as
// every folder asks for it; the frames install the bar's operations
// (frames/InfoTreeBar.h).
#pragma once

constexpr unsigned kInfoTreeBarId = 4101;

// Shows (1), hides (0) or toggles (-1) the bar, making it on first use;
// when it shows, the tab of the page id is selected and the bar's page
// asked to refresh. Returns 1 when the bar ends shown, 0 otherwise (also
// without a main frame, or while the frames installed nothing).
int ShowInfoTreeBar(int page, int show);
// Whether the main window is a frame that has the bar or can make it.
bool HasInfoTreeBar();

// The operation behind ShowInfoTreeBar; returns the one it replaces.
using InfoTreeBarShower = int (*)(int page, int show);
InfoTreeBarShower SetInfoTreeBarShower(InfoTreeBarShower shower);
