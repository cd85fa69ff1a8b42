// The frame's "Compile Data" codes of the formula plug-in's selection
// window: 1 puts a list of stocks (105 one stock) into a block through the
// block manager (mode 64), 2 runs the stock range chooser on a window, which is asked
// for its range with 3 and given the chosen one with 1.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

// lParam: a std::vector<const StockInfo*>. 1 when the stocks were added.
LRESULT AddStockListToBlock(CWnd& frame, LPARAM list);
// lParam: a StockCode. A stock the program knows goes into the block
// chosen in the block manager (mode 64); 1 when it was added. A code that
// names no stock opens nothing.
LRESULT AddStockToBlock(CWnd& frame, LPARAM code);
// lParam: the window (HWND). 1 when the window took a new range.
LRESULT ChooseRangeForWindow(CWnd& frame, LPARAM window);
