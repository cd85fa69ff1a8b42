// Windows of other programs shown inside a window of this layer (the
// external program page). Only under X11: a program's top-level window is
// named by its X window id, found through its _NET_WM_PID property, and
// reparented into a container that fills the host window. Elsewhere (the
// off-screen platform, Wayland) nothing is found and nothing is embedded.
#pragma once

#include <cstdint>

class CWnd;

namespace foreignwindow {

// Whether the display knows a window of this id.
bool Exists(uint32_t nativeId);
// The first top-level window (a child of the root) whose _NET_WM_PID is
// the process's id; 0 when none.
uint32_t FindProcessWindow(int pid);
// Shows the window inside host, filling its client area and following its
// size. False when the window cannot be embedded (not X11, unknown id).
bool Embed(CWnd* host, uint32_t nativeId);

}  // namespace foreignwindow
