// The ex-rights (复权) mode of the charts: the environment's option bits
// 0x40000 (on) and 0x80000 (backward), the formula data source's flags, and
// the K-line pages that re-read their bars in the new mode.
#pragma once

#include "platform/WinTypes.h"

class CViewCutPage;
struct StockInfo;

// Switches every ex-rights record of the stock on (value 1) or off (0) and
// the page reloads its bars in the environment's current mode. 3 without a
// page; -1 without a stock and -2 when the stock has no records (the page
// is only redrawn); 0 otherwise.
int ApplyExRightsRecords(CViewCutPage* page, const StockInfo* stock, int value);

// The page's K-line takes the environment's ex-rights mode and asks for its
// bars again; every page redraws.
void ReloadExRightsBars(CViewCutPage* page);

// 29925 turns the forward mode off when it is on, else on; 29926 sets the
// backward mode; 29928 turns ex-rights off. The data source follows, and
// every page view of every page frame re-applies the mode. Other ids do
// nothing (0); 1 otherwise.
int ApplyExRightsModeToAllPages(UINT command);
