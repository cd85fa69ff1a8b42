/*
 * Holds two shared window pointers, null until a caller sets them.
 */
#include "app/ProgramWindowSlots.h"

CWnd*& AlarmListWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}

CWnd*& StockCalculatorSlot() {
    static CWnd* window = nullptr;
    return window;
}
