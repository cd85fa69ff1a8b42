// The window under a screen point.
#pragma once

#include "platform/ui/Wnd.h"

// The deepest visible window under a screen point (the foreground window
// first, then the newest top-level window there, then its topmost child at
// each level); null for none.
HWND WindowFromPoint(POINT pt);
