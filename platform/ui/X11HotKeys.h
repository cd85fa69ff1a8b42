// Desktop-wide hot keys under X11: a key with modifiers is grabbed on the
// root window (once for each lock-key combination), and a native event
// filter turns its presses into WM_HOTKEY (wParam the id, lParam the
// MOD_* bits and the virtual key) posted to the window that asked.
// Without an X11 connection (off-screen, Wayland), for a key the tables do
// not know, a key another hot key or program holds, or one the keyboard
// has no keycode for, nothing is grabbed and FALSE is returned. The same
// window and id may hold several keys; releasing the id releases them all.
// GUI thread only.
#pragma once

#include "platform/ui/Messages.h"

BOOL GrabX11HotKey(HWND window, int id, UINT modifiers, UINT vk);
// FALSE when the window holds no key under the id.
BOOL UngrabX11HotKey(HWND window, int id);
