/*
 * Keeps one replaceable maker function, through which pages are created without knowing their
 * class; InfoPageOf gives null for a window that is no information page.
 */
#include "app/ui/InfoPageView.h"

#include "platform/ui/Wnd.h"

namespace {
InfoPageMaker g_infoPageMaker = nullptr;
}  // namespace

IInfoPageView* InfoPageOf(CWnd* window) { return dynamic_cast<IInfoPageView*>(window); }

CWnd* CreateInfoPageWindow(CWnd* parent, UINT id) { return g_infoPageMaker ? g_infoPageMaker(parent, id) : nullptr; }

InfoPageMaker SetInfoPageMaker(InfoPageMaker maker) {
    const InfoPageMaker previous = g_infoPageMaker;
    g_infoPageMaker = maker;
    return previous;
}
