// The ex-rights (复权) mode of the charts: the environment's option bits
// 0x40000 (on) and 0x80000 (backward), the formula data source's flags, and
// the K-line pages that re-read their bars in the new mode.
#pragma once

#include "platform/WinTypes.h"

class CViewCutPage;
struct StockInfo;

// The page's K-line shows the stock's bars in the environment's current
// mode (on: 1 forward or backward, 0 none). 3 without a page, -1 without a
// stock, else 1.
int ApplyExRightsRecords(CViewCutPage* page, const StockInfo* stock, int mode);

// 29925 turns the forward mode off when it is on, else on; 29926 sets the
// backward mode; 29928 turns ex-rights off. The data source follows, and
// every page view of every page frame re-applies the mode. Other ids do
// nothing (0); 1 otherwise.
int ApplyExRightsModeToAllPages(UINT command);
