// Synchronisation objects with the class library's shape: critical section,
// mutex, event (manual or automatic reset), the single lock over any of
// them, an atomic flag and Sleep.
//
// A wait on the GUI thread keeps serving hand-overs from workers
// (platform/GuiTask.h), so the GUI thread waiting for a worker that is
// itself waiting for the GUI thread cannot deadlock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/WinTypes.h"

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u

class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    // TRUE when acquired within timeoutMs (INFINITE waits for ever).
    virtual BOOL Lock(DWORD timeoutMs = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

// Recursive, as the system's critical sections are: the owning thread may
// enter again and must leave as often.
class CCriticalSection : public CSyncObject {
public:
    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    BOOL Unlock() override;

private:
    std::recursive_timed_mutex m_mutex;
};

// A mutex within the process (recursive for its owner). The name is kept for
// callers that pass one; it does not reach other processes.
class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, const char* name = nullptr);
    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    BOOL Unlock() override;

private:
    std::recursive_timed_mutex m_mutex;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE);
    BOOL SetEvent();
    BOOL ResetEvent();
    // Waits for the signal; an automatic-reset event is reset by the wait
    // that receives it.
    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    BOOL Unlock() override { return TRUE; }
    // WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD Wait(DWORD timeoutMs = INFINITE) { return Lock(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
    bool IsSet() const;

private:
    bool TryTake();  // under m_lock
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_signaled;
    const bool m_manual;
};

// Holds one synchronisation object; unlocks on destruction.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock(DWORD timeoutMs = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};

// A flag shared between threads (stop requests, "busy" marks).
class CAtomicFlag {
public:
    explicit CAtomicFlag(bool initial = false) : m_value(initial) {}
    void Set() { m_value.store(true); }
    void Clear() { m_value.store(false); }
    bool IsSet() const { return m_value.load(); }
    // Sets the flag; true when it was clear (the caller won).
    bool TestAndSet() { return !m_value.exchange(true); }

private:
    std::atomic<bool> m_value;
};

// Sleeps the calling thread; Sleep(0) yields.
void Sleep(DWORD milliseconds);
