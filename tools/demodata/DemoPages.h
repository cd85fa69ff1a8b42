// The chart pages of the demo program folder: the pages the quote board
// opens for a stock (Enter and F5 go to the K-line page, the intraday page
// and back), a split page of four units (演示拆分) and the stock-information
// page F10 asks for (资料), as entries of the page registry with their page
// files.
#pragma once

#include <string>
#include <vector>

#include "app/StockCode.h"

namespace demodata {

// Writes every demo page that the registry in the program folder does not
// name yet, with its page file; a page the user already has (its entry or
// its file) is left as it is. The number of pages written, -1 when a file
// could not be written.
int WriteDemoPages();

// The intraday and K-line pages the program asks for beside a Hong Kong
// stock, a futures contract and a currency (港股实时, 港股技术, 期货分时, ...),
// each showing the market's code of the list until a stock is handed to
// it; written as WriteDemoPages writes its pages.
int WriteDemoOtherMarketPages(const std::vector<StockCode>& firstCodes);

}  // namespace demodata
