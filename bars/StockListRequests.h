// The quote requests of the monitored stock list: the stocks the status
// bar's index tickers and the A/H comparison list show, asked as ticker
// code lists (type 0x0A02), one per server class that serves any of them.
#pragma once

#include <vector>

#include "comm/QuoteGroupRoute.h"
#include "data/StockInfo.h"
#include "platform/WinTypes.h"

// Appends the requests (classes 1 to 6, serial 0; requests without a code
// are dropped) and returns how many; 0 without monitored stocks or builder.
int BuildStockListRequests(std::vector<StockListPacket>& requests);
