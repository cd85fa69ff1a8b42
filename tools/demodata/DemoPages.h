// The chart pages of the demo program folder: the pages the quote board
// opens for a stock (Enter and F5 go to the K-line page, the intraday page
// and back), a split page of four units (演示拆分) and the stock-information
// page F10 asks for (资料), as entries of the page registry with their page
// files.
#pragma once

#include <string>

namespace demodata {

// Writes every demo page that the registry in the program folder does not
// name yet, with its page file; a page the user already has (its entry or
// its file) is left as it is. The number of pages written, -1 when a file
// could not be written.
int WriteDemoPages();

}  // namespace demodata
