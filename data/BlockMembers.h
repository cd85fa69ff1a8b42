// A block's member file replaced as a whole by a list of stocks.
#pragma once

#include <vector>

struct StockInfo;

// Writes the block's file anew with the stocks in order (null entries and
// repeats left out) in one atomic replace; false when the name is not a
// safe block name or the file could not be written (it is then unchanged).
bool ReplaceBlockStocks(const char* name, const std::vector<StockInfo*>& stocks);
