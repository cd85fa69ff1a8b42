// Program-wide windows that closing any page frame closes: the alarm list
// and the stock calculator (set by their owners; the page frame deletes
// them). The answer road hands every answer to the alarm list while it runs.
#pragma once

class CWnd;

CWnd*& AlarmListWindowSlot();
CWnd*& StockCalculatorSlot();
