// The window half of the block operations: block changes are told to the
// active page frame ("Compile Data" with wParam 45), from whichever thread
// changed the block; "the current selection" that a block command adds is
// the selected rows of the active page's table, else the page's stock.
#pragma once

#include <vector>

struct StockInfo;

// Installs the notifier the block operations call after a change and the
// selection source (GUI thread).
void InstallBlockHooks();
// The stocks selected on the active page of the active page frame (the
// table's selected rows, else the page's current stock); their number, -1
// without a page.
int SelectedPageStocks(std::vector<StockInfo*>& stocks);
