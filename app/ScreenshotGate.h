// The gate of the off-screen picture: a window that is still waiting for
// its first data holds the picture back; once it shows its data (or after
// the longest wait) the picture is taken. Nobody holding: at once.
// GUI thread only.
#pragma once

#include <cstdint>

// One more holder; ReleaseScreenshot lets it go (never below zero).
void HoldScreenshot();
void ReleaseScreenshot();
// Whether the picture may be taken now: nobody holds it, or waitMs have
// passed since the first call that found it held (nowMs: a monotonic clock).
bool IsScreenshotReady(int64_t nowMs, int64_t waitMs);
// Tests start clean.
void ResetScreenshotGate();
