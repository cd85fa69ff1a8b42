// The frame's "Compile Data" codes of the formula plug-in's selection
// window: 1 puts a list of stocks into a block through the block manager
// (mode 64), 2 runs the stock range chooser on a window, which is asked
// for its range with 3 and given the chosen one with 1.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

// lParam: a std::vector<const StockInfo*>. 1 when the stocks were added.
LRESULT AddStockListToBlock(CWnd& frame, LPARAM list);
// lParam: the window (HWND). 1 when the window took a new range.
LRESULT ChooseRangeForWindow(CWnd& frame, LPARAM window);
