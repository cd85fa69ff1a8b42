/*
 * Forwards the making and closing of news panels to two functions held in file-wide pointers.
 * Until a closer is installed, or for a null panel, closing does nothing and gives 0.
 */
#include "chart/figures/RSSListSink.h"

#include "app/LoginValues.h"

namespace {

constexpr int kNewsFunction = 20;

RSSPanelMaker g_maker = nullptr;
RSSPanelCloser g_closer = nullptr;

}  // namespace

void SetRSSDataBrowserFunctions(RSSPanelMaker maker, RSSPanelCloser closer) {
    g_maker = maker;
    g_closer = closer;
}

IRSSListSink* CreateRSSDataBrowser(CWnd* parent) {
    if (!g_maker || !parent) return nullptr;
    if (GetLoginValues().Rights().IsAllowed(kNewsFunction)) return nullptr;
    return g_maker(parent);
}

int CloseRSSDataBrowser(IRSSListSink* panel) {
    if (!panel || !g_closer) return 0;
    return g_closer(panel);
}
