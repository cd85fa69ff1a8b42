/*
 * Walks up from the window's parent, so a window that is itself a host is not returned.
 */
#include "controls/FullScreenChildHost.h"

#include "platform/ui/Wnd.h"

IFullScreenChildHost* FindFullScreenChildHost(CWnd* window) {
    for (CWnd* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* host = dynamic_cast<IFullScreenChildHost*>(w)) return host;
    return nullptr;
}
