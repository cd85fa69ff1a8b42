// A small market for the targets that read answers about stocks: one
// exchange (0x1100) with kinds A (600000-600002) and B (600003-600004).
#pragma once

#include <string>

#include "data/MarketType.h"

namespace fuzz {

// The market's code-table section, as the initialisation package holds it.
std::string MarketSection();
// Applies the section once per process in the scratch program folder and
// opens the market's snapshot file; false when either fails.
bool InstallMarket();
// Reads every stock's snapshot slot; a read must succeed or fail cleanly.
void ReadEverySlot();
// Looks up every stock the market of the type holds (none: nothing).
void WalkStocks(MarketType type);

}  // namespace fuzz
