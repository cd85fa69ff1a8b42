/*
 * Holds one notifier in an atomic pointer, so it can be installed while other threads are already
 * reporting events.
 */
#include "data/FormulaMonitorHook.h"

#include <atomic>

namespace {
std::atomic<FormulaMonitorNotifier> g_notifier{nullptr};
}

void SetFormulaMonitorNotifier(FormulaMonitorNotifier notifier) { g_notifier = notifier; }

int NotifyFormulaMonitors(int event, const uint8_t* answer) {
    const FormulaMonitorNotifier notifier = g_notifier.load();
    return answer && notifier ? notifier(event, answer) : 0;
}
