/*
 * Empties a value record and, on destruction, passes the attached object to the installed release
 * hook with kind 3. With no hook installed the object is not released here, and a null m_pAttached
 * skips the hook.
 */
#include "app/TaskValueRecord.h"

#include "app/BufferHooks.h"

TaskValueRecord::~TaskValueRecord() {
    if (!m_pAttached) return;
    if (ByteBuffer::ReleaseHook hook = InstalledReleaseHook()) hook(m_pAttached, kReleaseKind);
    m_pAttached = nullptr;
}

TaskValueRecord& TaskValueRecord::Init() {
    m_dValue = 0;
    m_pAttached = nullptr;
    m_nKind = 0;
    m_pStocks = nullptr;
    m_pStockMap = nullptr;
    m_pPeriods = nullptr;
    m_pMonitor = nullptr;
    m_pResults = nullptr;
    m_pStock = nullptr;
    m_pPassed = nullptr;
    m_pBarValues = nullptr;
    m_pDescriptor = nullptr;
    m_pSchedule = nullptr;
    m_pszBarTime = nullptr;
    m_pPeriod = nullptr;
    m_pSignal = nullptr;
    return *this;
}
