/*
 * Counts holders and times the wait from the first held query, not from the hold.
 */
#include "app/ScreenshotGate.h"

namespace {
int g_holders = 0;
int64_t g_firstWaitMs = -1;
}  // namespace

void HoldScreenshot() { ++g_holders; }

void ReleaseScreenshot() {
    if (g_holders > 0) --g_holders;
}

bool IsScreenshotReady(int64_t nowMs, int64_t waitMs) {
    if (g_holders == 0) return true;
    if (g_firstWaitMs < 0) g_firstWaitMs = nowMs;
    // With the first held call at 1000 and waitMs 500, 1499 gives false and 1500 true.
    return nowMs - g_firstWaitMs >= waitMs;
}

void ResetScreenshotGate() {
    g_holders = 0;
    g_firstWaitMs = -1;
}
