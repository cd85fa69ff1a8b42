// System-wide hot keys: RegisterHotKey binds a key with modifiers to a
// window, which then receives WM_HOTKEY (wParam the id) when the key is
// pressed anywhere on the desktop. The keys go through a replaceable
// service; the built-in one grabs the key from the X11 desktop
// (X11HotKeys.h). Without X11 (off-screen, Wayland) it grabs nothing, so
// registration fails, as the system's call does when another program
// holds the key, and no WM_HOTKEY arrives. Tests install a service that
// records and delivers.
#pragma once

#include <functional>

#include "platform/ui/Messages.h"

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004

struct HotKeyService {
    std::function<BOOL(HWND window, int id, UINT modifiers, UINT vk)> registerKey;
    std::function<BOOL(HWND window, int id)> unregisterKey;
};

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL UnregisterHotKey(HWND hWnd, int id);
// Replaces the service (empty functions: the built-in one); the old one.
HotKeyService SetHotKeyService(HotKeyService service);
