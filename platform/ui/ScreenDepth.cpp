/*
 * Keeps one process-wide colour depth; zero or negative values put back the default 32.
 */
#include "platform/ui/ScreenDepth.h"

namespace {
int& ScreenColorDepth() {
    static int bits = 32;
    return bits;
}
}  // namespace

void SetScreenColorDepth(int bitsPerPixel) { ScreenColorDepth() = bitsPerPixel > 0 ? bitsPerPixel : 32; }
int GetScreenColorDepth() { return ScreenColorDepth(); }
