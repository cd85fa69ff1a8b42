// The program's monitored stock list: stocks whose real-time records the
// server pushes besides those of the status bar's index tickers (the A/H
// price comparison fills it while it is open and empties it when it goes).
// GUI thread only.
#pragma once

#include <vector>

struct StockInfo;

std::vector<StockInfo*>& MonitoredStockList();
