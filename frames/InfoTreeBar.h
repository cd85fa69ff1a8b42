// The main frame's left tree bar (bar kind 0x1005, control bar 4101).
#pragma once

constexpr unsigned kInfoTreeBarId = 4101;

// Shows (1), hides (0) or toggles (-1) the bar, making it on first use;
// when it shows, the tab of the page id is selected and the bar's page
// asked to refresh. Returns 1 when the bar ends shown, 0 otherwise (also
// without a main frame).
int ShowInfoTreeBar(int page, int show);
// Whether the main window is a frame that has the bar or can make it.
bool HasInfoTreeBar();
// Whether the main frame's bar shows.
bool IsInfoTreeBarVisible();
