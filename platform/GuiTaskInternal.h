// Within the platform library: wakes GUI-side waits (WaitServingGui) so that
// they test their condition again at once, e.g. after an event was set or a
// worker ended.
#pragma once

#include <cstddef>
#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)

#include "platform/Sync.h"

namespace guitask::detail {

void NotifyWaiters();

// What one pass of the event loop over the hand-overs may take at most.
constexpr size_t kPassTasks = 512;
constexpr std::chrono::milliseconds kPassTime{20};

// One bounded pass of the event loop over the hand-overs: what was queued
// when it started, but at most maxTasks of it and nothing more once maxTime
// has passed. While hand-overs wait it asks for the loop's next wake before
// it runs, so what it leaves runs in the next round, and input, painting,
// timers and a close request get their turn between passes however much a
// flooding producer has queued. Returns how many ran.
int ServeTaskPass(size_t maxTasks = kPassTasks, std::chrono::milliseconds maxTime = kPassTime);

// A wait's timeout in milliseconds as WaitServingGui takes it (INFINITE:
// for ever).
inline std::chrono::milliseconds WaitDuration(DWORD timeoutMs) {
    return timeoutMs == INFINITE ? std::chrono::milliseconds::max() : std::chrono::milliseconds(timeoutMs);
}

}  // namespace guitask::detail
