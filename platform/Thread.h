// Worker threads over std::thread with what the system needs on top: a join
// with a timeout, and joins on the GUI thread that keep serving hand-overs
// (platform/GuiTask.h) while they wait.
#pragma once

#include <functional>
#include <memory>

#include "platform/Sync.h"
#include "platform/WinTypes.h"

class CWorkerThread {
public:
    CWorkerThread() = default;
    // Waits for a thread still running (an unfinished worker must not
    // outlive what it works on); call Detach first to let it run on.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts fn on a new thread; false when a thread is already held or the
    // system cannot start one.
    bool Start(std::function<void()> fn);
    // True when the thread has ended (and is joined) within timeoutMs, or
    // when there is none.
    bool Join(DWORD timeoutMs = INFINITE);
    // The thread runs on unjoined; its end is no longer observed.
    void Detach();
    bool IsRunning() const;
    // The system id of the thread (0 before it runs or when none).
    DWORD GetThreadId() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The calling thread's system id.
DWORD GetCurrentThreadId();
// The calling process's id.
DWORD GetCurrentProcessId();
