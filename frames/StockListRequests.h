// The quote requests of the monitored stock list: the stocks the status
// bar's index tickers and the A/H comparison list show, asked as ticker
// code lists (type 0x0A02), one per server class that serves any of them.
#pragma once

#include <vector>

#include "data/StockInfo.h"
#include "platform/WinTypes.h"

using StockListPacket = std::vector<BYTE>;
// The 0x0A01 code-list requests of the stocks that map to serverClass (the
// count at 16); the chart library installs its builder at start-up.
using CodeListBuilder = std::vector<StockListPacket> (*)(const std::vector<StockInfo*>& stocks, int serial,
                                                         int serverClass);
// Null removes it: no code-list requests are built then.
void InstallCodeListBuilder(CodeListBuilder builder);

// Appends the requests (classes 1 to 6, serial 0; requests without a code
// are dropped) and returns how many; 0 without monitored stocks or builder.
int BuildStockListRequests(std::vector<StockListPacket>& requests);
