// The program-wide worker queue of the frames: a guarded state word and a
// list of queued items. No worker runs on it today; closing the main window
// and the exit ask it to stop all the same.
//
// State: 0 idle, 1 running, -1 stop requested. A stop request does nothing
// unless the state is 1; then it sets -1 and waits for the worker to set 0.
// Each of the two steps is tried up to 102 times, 500 ms apart, and the lock
// is waited for at most 1000 ms per try, so a hung worker delays the close
// by a bounded time and is never ended by force.
#pragma once

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class WorkerQueue {
public:
    using Item = std::function<void()>;

    int GetState() const;
    // The worker's side: 1 when it starts, 0 when it has stopped.
    void SetState(int state);
    void Add(Item item);
    size_t Count() const;

    // True when no worker runs (any more); false when it did not stop in
    // the bounded wait.
    bool RequestStop();
    // The exit's step: the stop request, then the list is emptied.
    void StopAndClear();

    // Shorter pauses for tests.
    void SetPauseForTesting(std::chrono::milliseconds pause) { m_pause = pause; }

private:
    static constexpr int kTries = 102;
    mutable std::timed_mutex m_lock;
    std::condition_variable_any m_changed;
    int m_state = 0;
    std::vector<Item> m_items;
    std::chrono::milliseconds m_pause{500};
};

WorkerQueue& GetWorkerQueue();
