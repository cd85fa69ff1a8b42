// Within the platform library: wakes GUI-side waits (WaitServingGui) so that
// they test their condition again at once, e.g. after an event was set or a
// worker ended.
#pragma once

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)

#include "platform/Sync.h"

namespace guitask::detail {

void NotifyWaiters();

// A wait's timeout in milliseconds as WaitServingGui takes it (INFINITE:
// for ever).
inline std::chrono::milliseconds WaitDuration(DWORD timeoutMs) {
    return timeoutMs == INFINITE ? std::chrono::milliseconds::max() : std::chrono::milliseconds(timeoutMs);
}

}  // namespace guitask::detail
