// Timing and start-up helpers shared by the window benchmarks.
#pragma once

// Include only where the program is built with the GB18030 execution charset
// (the full <chrono> names the micro sign, which GBK cannot hold).
#include <chrono>
#include <cstdlib>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Window benchmarks draw off-screen unless the caller chose a platform.
struct OffscreenPlatform {
    OffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }
};

}  // namespace bench
