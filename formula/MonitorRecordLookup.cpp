/*
 * Keeps the finder in one atomic and loads it once per lookup, so the pointer tested is the
 * pointer called.
 */
#include "formula/MonitorRecordLookup.h"

#include <atomic>

namespace {
std::atomic<MonitorRecordFinder> g_finder{nullptr};
}

void SetMonitorRecordFinder(MonitorRecordFinder finder) { g_finder.store(finder); }

void* FindMonitorRecord(const StockCode& code) {
    MonitorRecordFinder finder = g_finder.load();
    return finder ? finder(code) : nullptr;
}
