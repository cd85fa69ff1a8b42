/*
 * Holds the two installed page openers and forwards requests to them, giving null while none is
 * installed.
 */
#include "app/ui/PageOpening.h"

#include "platform/ui/Frame.h"

namespace {
PageOpener g_pageOpener = nullptr;
CommandPageOpener g_commandPageOpener = nullptr;
}  // namespace

PageOpener SetPageOpener(PageOpener opener) {
    const PageOpener previous = g_pageOpener;
    g_pageOpener = opener;
    return previous;
}

CFrameWnd* OpenOrActivatePage(int templateId, PageRecord* record, int a, int b, int c) {
    if (!g_pageOpener) return nullptr;
    // A throwing opener and a frame whose window is gone both look to the caller like a page that
    // did not open.
    try {
        CFrameWnd* frame = g_pageOpener(templateId, record, a, b, c);
        return (frame && ::IsWindow(frame->GetSafeHwnd())) ? frame : nullptr;
    } catch (...) {
        return nullptr;
    }
}

CommandPageOpener SetCommandPageOpener(CommandPageOpener opener) {
    const CommandPageOpener previous = g_commandPageOpener;
    g_commandPageOpener = opener;
    return previous;
}

// Unlike OpenOrActivatePage, this passes on the opener's frame and exceptions as they are.
CFrameWnd* OpenCommandPage(const StockCode* stock, int command) {
    return g_commandPageOpener ? g_commandPageOpener(stock, command) : nullptr;
}
