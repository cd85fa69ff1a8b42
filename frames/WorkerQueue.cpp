/*
 * Guards a state word and an item list with one timed lock and stops a worker by handshake:
 * RequestStop changes 1 to -1 and waits, and SetState wakes it.
 */
#include "frames/WorkerQueue.h"

namespace {
constexpr std::chrono::milliseconds kLockWait{1000};
}  // namespace

int WorkerQueue::GetState() const {
    std::lock_guard guard(m_lock);
    return m_state;
}

void WorkerQueue::SetState(int state) {
    {
        std::lock_guard guard(m_lock);
        m_state = state;
    }
    m_changed.notify_all();
}

void WorkerQueue::Add(Item item) {
    std::lock_guard guard(m_lock);
    m_items.push_back(std::move(item));
}

size_t WorkerQueue::Count() const {
    std::lock_guard guard(m_lock);
    return m_items.size();
}

bool WorkerQueue::RequestStop() {
    // Step 1: a running worker is told to stop.
    bool asked = false;
    for (int attempt = 0; attempt < kTries && !asked; ++attempt) {
        std::unique_lock guard(m_lock, kLockWait);
        if (!guard.owns_lock()) continue;
        // State 0 returns true at once; -1 returns false without waiting for the earlier request.
        if (m_state != 1) return m_state == 0;  // nothing to stop (or a stop already asked)
        m_state = -1;
        asked = true;
    }
    if (!asked) return false;
    // Step 2: the worker confirms with 0.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::unique_lock guard(m_lock, kLockWait);
        if (!guard.owns_lock()) continue;
        if (m_state == 0) return true;
        // Waiting releases the lock so SetState can get in. The last try skips it, so 102 tries
        // pause at most 101 times, about 50.5 s at 500 ms.
        if (attempt + 1 < kTries) m_changed.wait_for(guard, m_pause, [this] { return m_state == 0; });
        if (m_state == 0) return true;
    }
    return false;
}

void WorkerQueue::StopAndClear() {
    RequestStop();
    // Swapped out so the items are destroyed, unrun, after the lock is released.
    std::vector<Item> items;
    {
        std::lock_guard guard(m_lock);
        items.swap(m_items);
    }
}

WorkerQueue& GetWorkerQueue() {
    static WorkerQueue queue;
    return queue;
}
