// Layout design mode belongs to one page frame: the one whose layout the
// trader designs. The environment's option bit (high word 0x1) says that
// design mode is on; this remembers for which frame, so that the design
// menus show on that page alone, the page can show that it is being
// designed, and leaving the page (another frame comes to the front, or the
// frame closes) ends design mode.
#pragma once

#include "platform/ui/Messages.h"

// Turns design mode on for the frame (any earlier one ends).
void BeginLayoutDesign(HWND frame);
// Turns design mode off; nothing happens while it is off.
void EndLayoutDesign();
// The frame being designed; null while design mode is off.
HWND LayoutDesignFrame();
// Whether design mode is on for the window's frame: the window is the
// designed frame or lies inside it (any window while the option is on with
// no frame named).
bool IsLayoutDesignedIn(HWND window);
