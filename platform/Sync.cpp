/*
 * Makes waits on mutexes and events work both for workers and for the GUI thread. Workers block in
 * the standard primitives; the GUI thread instead passes a predicate that tries to acquire to
 * guitask::WaitServingGui. Because that wait is separate from the mutex and the condition
 * variable, Unlock of both mutex classes and SetEvent also call NotifyWaiters.
 */
#include "platform/Sync.h"

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)

#include "platform/GuiTask.h"
#include "platform/GuiTaskInternal.h"

namespace {

// Takes a recursive timed mutex; on the GUI thread a contended wait keeps
// serving hand-overs.
BOOL LockMutex(std::recursive_timed_mutex& m, DWORD timeoutMs) {
    if (m.try_lock()) return TRUE;
    if (timeoutMs == 0) return FALSE;
    // The predicate takes the mutex itself, so a successful wait returns with it held. A plain
    // lock() here would hang if the owner were waiting for the GUI thread.
    if (guitask::IsGuiThread())
        return guitask::WaitServingGui([&m] { return m.try_lock(); }, guitask::detail::WaitDuration(timeoutMs))
                   ? TRUE
                   : FALSE;
    if (timeoutMs == INFINITE) {
        m.lock();
        return TRUE;
    }
    return m.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? TRUE : FALSE;
}

}  // namespace

BOOL CCriticalSection::Lock(DWORD timeoutMs) { return LockMutex(m_mutex, timeoutMs); }

BOOL CCriticalSection::Unlock() {
    m_mutex.unlock();
    guitask::detail::NotifyWaiters();
    return TRUE;
}

CMutex::CMutex(BOOL initiallyOwn, const char*) {
    if (initiallyOwn) m_mutex.lock();
}

BOOL CMutex::Lock(DWORD timeoutMs) { return LockMutex(m_mutex, timeoutMs); }

BOOL CMutex::Unlock() {
    m_mutex.unlock();
    guitask::detail::NotifyWaiters();
    return TRUE;
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset) : m_signaled(initiallyOwn != FALSE), m_manual(manualReset != FALSE) {}

BOOL CEvent::SetEvent() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_signaled = true;
    }
    // A manual event satisfies every waiter until it is reset, an automatic one just a single
    // waiter, so waking more threads would be pointless.
    if (m_manual) m_cv.notify_all();
    else m_cv.notify_one();
    guitask::detail::NotifyWaiters();
    return TRUE;
}

BOOL CEvent::ResetEvent() {
    std::lock_guard<std::mutex> g(m_lock);
    m_signaled = false;
    return TRUE;
}

bool CEvent::IsSet() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_signaled;
}

// Test and reset happen under the caller's m_lock, so two waiters cannot both take one automatic
// signal.
bool CEvent::TryTake() {
    if (!m_signaled) return false;
    if (!m_manual) m_signaled = false;
    return true;
}

BOOL CEvent::Lock(DWORD timeoutMs) {
    if (guitask::IsGuiThread()) {
        auto take = [this] {
            std::lock_guard<std::mutex> g(m_lock);
            return TryTake();
        };
        if (take()) return TRUE;
        if (timeoutMs == 0) return FALSE;
        return guitask::WaitServingGui(take, guitask::detail::WaitDuration(timeoutMs)) ? TRUE : FALSE;
    }
    std::unique_lock<std::mutex> g(m_lock);
    if (timeoutMs == INFINITE) {
        m_cv.wait(g, [this] { return m_signaled; });
    } else if (!m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return m_signaled; })) {
        return FALSE;
    }
    // The lock has been held since the wait saw the signal, so no other thread can have taken it
    // in between.
    return TryTake() ? TRUE : FALSE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeoutMs) {
    // While held, a further call returns TRUE without entering the object again, so a single
    // Unlock balances any number of calls. A null object yields FALSE.
    if (!m_object || m_locked) return m_locked;
    m_locked = m_object->Lock(timeoutMs);
    return m_locked;
}

BOOL CSingleLock::Unlock() {
    if (m_object && m_locked) {
        m_object->Unlock();
        m_locked = FALSE;
    }
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
