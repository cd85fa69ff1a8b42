// The page frame's list of its page's quoted stocks, through the collector
// the page views install.
#include "frames/VqChildFrame.h"

namespace {
PageCodeCollector g_collector = nullptr;
}  // namespace

void SetPageCodeCollector(PageCodeCollector collector) { g_collector = collector; }

int CVqChildFrame::CollectPageRequests(std::vector<StockInfo*>& codes, int serial) {
    if (g_collector) g_collector(this, codes, serial);
    return static_cast<int>(codes.size());
}
