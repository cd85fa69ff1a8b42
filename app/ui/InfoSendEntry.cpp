/*
 * Passes the request for a window to one installed opener.
 */
#include "app/ui/InfoSendEntry.h"

namespace {
InfoSendOpener g_opener = nullptr;
}  // namespace

InfoSendOpener SetInfoSendOpener(InfoSendOpener opener) {
    const InfoSendOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

bool OpenInfoSendWindow(CWnd* parent, CWnd** window) {
    if (!g_opener) return false;
    CWnd* made = g_opener(parent);
    // Written only when an opener ran; otherwise the caller's pointer keeps its value.
    if (window) *window = made;
    return true;
}
