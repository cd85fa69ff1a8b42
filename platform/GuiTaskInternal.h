// Within the platform library: wakes GUI-side waits (WaitServingGui) so that
// they test their condition again at once, e.g. after an event was set or a
// worker ended.
#pragma once

namespace guitask::detail {

void NotifyWaiters();

}  // namespace guitask::detail
