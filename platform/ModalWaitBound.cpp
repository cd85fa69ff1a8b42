/*
 * Keeps one process-wide bound under a mutex and runs its action when a wait is reported as too
 * long.
 */
#include "platform/ModalWaitBound.h"

#include <mutex>
#include <utility>

namespace modalwait {
namespace {

std::mutex g_lock;
Bound g_bound;  // guarded by g_lock

}  // namespace

Bound SetBound(Bound bound) {
    // A bound lacking either half becomes the empty one.
    if (bound.milliseconds <= 0 || !bound.onOverrun) bound = Bound();
    std::lock_guard<std::mutex> g(g_lock);
    std::swap(g_bound, bound);
    return bound;
}

int BoundMilliseconds() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_bound.milliseconds;
}

void ReportOverrun(const std::string& what) {
    Bound bound;
    {
        // Copied out so that the action runs unlocked and may itself call SetBound.
        std::lock_guard<std::mutex> g(g_lock);
        bound = g_bound;
    }
    if (bound.onOverrun) bound.onOverrun(what, bound.milliseconds);
}

}  // namespace modalwait
