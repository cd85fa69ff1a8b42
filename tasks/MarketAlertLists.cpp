/*
 * Holds one function pointer for the whole program and calls it on the adder's thread.
 */
#include "tasks/MarketAlertLists.h"

#include <utility>

namespace {
MarketAlertSink g_sink = nullptr;
}  // namespace

MarketAlertSink SetMarketAlertSink(MarketAlertSink sink) { return std::exchange(g_sink, sink); }

void AddToMarketAlertLists(const MarketAlertEntry& entry) {
    if (g_sink) g_sink(entry);
}
