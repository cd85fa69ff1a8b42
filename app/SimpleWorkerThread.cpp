#include "app/SimpleWorkerThread.h"

#include "platform/Sync.h"
#include "platform/Thread.h"

CSimpleWorkerThread::~CSimpleWorkerThread() { CSimpleWorkerThread::Stop(); }

BOOL CSimpleWorkerThread::StartWorker(std::function<void()> body, std::atomic<int>* runFlag) {
    if (m_pThread || !body) return FALSE;
    m_pStopEvent = new CEvent(FALSE, TRUE);
    m_nState.store(kStateIdle);
    m_pRunFlag.store(runFlag);
    // Set before the start, so the worker sees its holder complete.
    m_pThread = new CWorkerThread;
    if (!m_pThread->Start(std::move(body))) {
        delete m_pThread;
        m_pThread = nullptr;
        delete m_pStopEvent;
        m_pStopEvent = nullptr;
        m_pRunFlag.store(nullptr);
        return FALSE;
    }
    return TRUE;
}

BOOL CSimpleWorkerThread::ShouldStop(DWORD waitMs) const {
    if (m_nState.load() == kStateStopRequested) return TRUE;
    if (std::atomic<int>* flag = m_pRunFlag.load(); flag && flag->load() == 0) return TRUE;
    return m_pStopEvent && m_pStopEvent->Lock(waitMs);
}

int CSimpleWorkerThread::Stop() {
    if (!m_pThread) return 0;
    if (m_stopping.exchange(true)) return 0;
    if (std::atomic<int>* flag = m_pRunFlag.load()) flag->store(0);
    if (m_pStopEvent) m_pStopEvent->SetEvent();
    m_nState.store(kStateStopRequested);
    if (m_pThread->GetThreadId() == GetCurrentThreadId()) {
        // The worker asked for its own end: it returns by itself; the
        // thread, its flag and its event stay for the owner's Stop.
        m_stopping.store(false);
        return 0;
    }
    m_pThread->Join(INFINITE);  // on the GUI thread the wait serves hand-overs
    delete m_pThread;
    m_pThread = nullptr;
    m_pRunFlag.store(nullptr);
    delete m_pStopEvent;
    m_pStopEvent = nullptr;
    m_stopping.store(false);
    return 1;
}
