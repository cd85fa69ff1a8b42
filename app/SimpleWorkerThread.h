// CSimpleWorkerThread: the base of objects that may own one worker thread.
// It holds the thread, a stop event, a state word (3 = stop requested) and a
// pointer to a run flag of the caller's; Stop ends the thread in order.
//
// The worker reads the flag, the state and the event while the owner
// stops it, so the flag and the state are atomics and the flag pointer is
// cleared only after the thread has ended. Stop joins through the GUI
// thread's serving wait, so a worker that hands work to the GUI thread
// while it is being stopped cannot deadlock. Stop called again while a Stop
// is running (by a handler served during the wait) gives 0.
//
// The holder's destructor stops the thread, but by then a derived object is
// already gone: a class that starts a thread stops it in its own destructor.
#pragma once

#include <atomic>
#include <functional>

#include "platform/WinTypes.h"

class CEvent;
class CWorkerThread;

class CSimpleWorkerThread {
public:
    enum : int { kStateIdle = 0, kStateStopRequested = 3 };

    CSimpleWorkerThread() = default;
    CSimpleWorkerThread(const CSimpleWorkerThread&) = delete;
    CSimpleWorkerThread& operator=(const CSimpleWorkerThread&) = delete;

    // 1 when it stopped a thread; 0 when there was none, when a Stop of this
    // holder is already running, or when called on the worker itself (the
    // worker is then asked to end and the owner's Stop joins it later).
    virtual int Stop();

    bool HasThread() const { return m_pThread != nullptr; }
    CEvent* GetStopEvent() const { return m_pStopEvent; }
    int GetState() const { return m_nState.load(); }
    std::atomic<int>* GetRunFlag() const { return m_pRunFlag.load(); }

    // For the worker's loop: TRUE once the run flag is 0, the state is 3 or
    // the stop event is signalled (the event is waited on for waitMs).
    BOOL ShouldStop(DWORD waitMs = 0) const;

protected:
    // Runs the holder's own Stop (not an override).
    ~CSimpleWorkerThread();

    // Starts body on a new thread with a new stop event; runFlag (may be
    // null) is the caller's flag that Stop clears. FALSE when a thread is
    // held already or none can be started.
    BOOL StartWorker(std::function<void()> body, std::atomic<int>* runFlag);

private:
    CEvent* m_pStopEvent = nullptr;
    CWorkerThread* m_pThread = nullptr;
    std::atomic<int> m_nState{kStateIdle};
    std::atomic<std::atomic<int>*> m_pRunFlag{nullptr};
    std::atomic<bool> m_stopping{false};
};
