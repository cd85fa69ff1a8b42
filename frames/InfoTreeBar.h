// The main frame's left tree bar, the frames' side: the bar is made and
// shown here (installed behind app/ui/InfoTreeBar.h).
#pragma once

#include "app/ui/InfoTreeBar.h"

// ShowInfoTreeBar on the main frame (the bar's class installs it).
int ShowFrameInfoTreeBar(int page, int show);
// Whether the main frame's bar shows.
bool IsInfoTreeBarVisible();
