/*
 * Sends hot-key calls for a window to one process-wide service, with the X11 grab used for
 * whichever of its two functions is empty.
 */
#include "platform/ui/HotKeys.h"

#include <utility>

#include "platform/ui/X11HotKeys.h"

namespace {

HotKeyService& Service() {
    static HotKeyService service;
    return service;
}

}  // namespace

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
    if (!hWnd) return FALSE;
    return Service().registerKey ? Service().registerKey(hWnd, id, fsModifiers, vk)
                                 : GrabX11HotKey(hWnd, id, fsModifiers, vk);
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
    if (!hWnd) return FALSE;
    return Service().unregisterKey ? Service().unregisterKey(hWnd, id) : UngrabX11HotKey(hWnd, id);
}

// Keys registered earlier are not carried over to the new service.
HotKeyService SetHotKeyService(HotKeyService service) { return std::exchange(Service(), std::move(service)); }
