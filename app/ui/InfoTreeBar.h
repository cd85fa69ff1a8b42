// The main frame's information tree bar (control bar 4101).
#pragma once

constexpr unsigned kInfoTreeBarId = 4101;

// Shows (1), hides (0) or toggles (-1) the bar; the page is the one to
// select in it. Returns 0 without a main frame, without the bar, or when the
// bar ends hidden. The bar is not made here: a frame without it has none.
int ShowInfoTreeBar(int page, int show);
// Whether the main frame has the bar.
bool HasInfoTreeBar();
// Whether the main frame's bar shows.
bool IsInfoTreeBarVisible();
