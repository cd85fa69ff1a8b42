/*
 * Passes a bar to the one installed function, and drops it when any pointer or the hook is null.
 */
#include "chart/regions/ClassBarHook.h"

#include <utility>

namespace {
ClassBarHook g_hook = nullptr;
}  // namespace

ClassBarHook SetClassBarHook(ClassBarHook hook) { return std::exchange(g_hook, hook); }

void PassClassBar(CVqView* host, const BarRecord* bar, CVqDataSource* source) {
    if (g_hook && host && bar && source) g_hook(host, bar, source);
}
