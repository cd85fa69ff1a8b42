// The page frame's timers: the delayed close (its window handle + 1), the
// update check once after login (8) and the information pop-up poll (10,
// every minute after the first ten seconds).
#pragma once

#include "platform/WinTypes.h"

class CVqChildFrame;

// True when the timer was the close timer (the frame closes; nothing else
// sees the tick); 8 and 10 are served and go on to the default handling.
bool HandleFrameTimer(CVqChildFrame* frame, UINT_PTR id);
