// The demo program folder's large trades of the day: per market a list of
// single trades of 400 to 3,000 lots spread over the trading minutes, kept
// where the 0x0901 answer is stored (the market's OTHER\901.MSS), so that
// the large-order table lists them with or without a server.
#pragma once

namespace demodata {

// Writes the list of each demo market that holds none yet; the number of
// trades written, -1 when a file could not be written. The program folder
// and the markets must be loaded.
int WriteDemoLargeOrders(int stocksPerMarket);

}  // namespace demodata
