/*
 * Shares one number through a getter and setter; 0 until set.
 */
#include "chart/panels/HistoryPrevClose.h"

namespace {
LONG g_historyPrevClose = 0;
}

LONG GetHistoryPrevClose() { return g_historyPrevClose; }
void SetHistoryPrevClose(LONG value) { g_historyPrevClose = value; }
