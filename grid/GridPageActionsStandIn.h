// Stand-in for the page views' hot-key actions until the main-frame work
// brings them: F1, F2 and F10 on a grid run action 1, 2 or 9 of the active
// page view, the first two with the page's stock block holding the grid's
// current stock. The stand-in records each request.
#pragma once

#include <vector>

#include "app/StockCode.h"

struct PageHotKeyRequest {
    int action = 0;
    bool withStock = false;
    StockCode code{};
};

// Runs (here: records) a hot-key action of the active page view.
void RunActivePageHotKeyAction(int action, const StockCode* code);
std::vector<PageHotKeyRequest>& RecordedPageHotKeyActions();
