/*
 * Forwards a page's day request through one file-wide function pointer, which starts out null.
 */
#include "chart/pages/HistoryDayRequest.h"

namespace {
HistoryDayOpener g_opener = nullptr;
}  // namespace

void SetHistoryDayOpener(HistoryDayOpener opener) { g_opener = opener; }

int OpenHistoryDay(const HistoryDayRequest* request) { return g_opener ? g_opener(request) : 0; }
