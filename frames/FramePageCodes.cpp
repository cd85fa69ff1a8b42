// The page frame's list of its page's quoted stocks, through the collector
// the page views install.
#include "frames/VqChildFrame.h"

int CVqChildFrame::CollectPageRequests(std::vector<StockInfo*>& codes, int serial) {
    if (PageCodeCollector collector = GetPageCodeCollector()) collector(this, codes, serial);
    return static_cast<int>(codes.size());
}
