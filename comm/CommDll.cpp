/*
 * Binds the plug-in's exports to function pointers when a wrapper is built and forwards its
 * operations through them, so a null pointer is all a wrapper needs to know that an operation is
 * unavailable. Create makes wrappers through a replaceable factory, and a failed load runs a
 * replaceable action. Both hooks are process-wide, each under its own lock, and are copied out
 * before they are called.
 */
#include "comm/CommDll.h"

#include <atomic>
#include <mutex>

#include "app/RunLog.h"
#include "platform/ui/MessageBox.h"

namespace {

// Guards g_missingAction; g_reported is atomic and needs no lock.
std::mutex g_actionLock;
std::function<void(const char*)> g_missingAction;
std::atomic<bool> g_reported{false};

void DefaultMissingAction(const char* name) {
    AppendRunLog(CString::Formatted("通讯模块 %s 无法加载，只能使用本地数据", name));
    ::MessageBox(nullptr, CString::Formatted("通讯模块 %s 无法加载，只能使用本地数据。", name), "提示", MB_OK | MB_ICONWARNING);
}

}  // namespace

CCommDll::CCommDll(NoLibrary) : m_library("") {}

namespace {
std::mutex g_factoryLock;
CCommDll::Factory g_factory;
}  // namespace

void CCommDll::SetFactory(Factory factory) {
    std::lock_guard<std::mutex> g(g_factoryLock);
    g_factory = std::move(factory);
}

std::unique_ptr<CCommDll> CCommDll::Create() {
    // The copy lets the lock go before the factory runs, so a factory that calls SetFactory does
    // not deadlock on the non-recursive mutex.
    Factory factory;
    {
        std::lock_guard<std::mutex> g(g_factoryLock);
        factory = g_factory;
    }
    return factory ? factory() : std::make_unique<CCommDll>();
}

void CCommDll::SetMissingLibraryAction(std::function<void(const char*)> action) {
    std::lock_guard<std::mutex> g(g_actionLock);
    g_missingAction = std::move(action);
    // A new action gets its own report: the next failed load calls it even if an earlier failure
    // was already reported.
    g_reported = false;
}

CCommDll::CCommDll(const char* libraryName) : m_library(libraryName) {
    if (!m_library.Load()) {
        // exchange returns the old value, so when several wrappers fail at once only the one that
        // sees false reports.
        if (!g_reported.exchange(true)) {
            std::function<void(const char*)> action;
            {
                std::lock_guard<std::mutex> g(g_actionLock);
                action = g_missingAction;
            }
            if (action) action(libraryName);
            else DefaultMissingAction(libraryName);
        }
        // The export pointers stay null here, which is what selects the fallback answers.
        return;
    }
    m_library.LookUp(m_pNuvCommInit, "NuvCommInit");
    m_library.LookUp(m_pNuvConnect, "NuvConnect");
    m_library.LookUp(m_pNuvIsConnect, "NuvIsConnect");
    m_library.LookUp(m_pNuvDisconnect, "NuvDisconnect");
    m_library.LookUp(m_pNuvSendData, "NuvSendData");
    m_library.LookUp(m_pNuvSendFile, "NuvSendFile");
    m_library.LookUp(m_pNuvGetLastError, "NuvGetLastError");
    m_library.LookUp(m_pNuvSetCommOptions, "NuvSetCommOptions");
    m_library.LookUp(m_pNuvSetControlColor, "NuvSetControlColor");
    m_library.LookUp(m_pNuvGetConnectStatus, "NuvGetConnectStatus");
}

int CCommDll::CommInit(const char* iniPath, CommSettings* settings) {
    return m_pNuvCommInit ? m_pNuvCommInit(iniPath, settings) : 0;
}
int CCommDll::Connect(CommSettings* settings) { return m_pNuvConnect ? m_pNuvConnect(settings) : 0; }
int CCommDll::IsConnect(DWORD handle) { return m_pNuvIsConnect ? m_pNuvIsConnect(handle) : 0; }
int CCommDll::Disconnect(DWORD handle) { return m_pNuvDisconnect ? m_pNuvDisconnect(handle) : 0; }
int CCommDll::SendData(DWORD handle, const SendBlock* block) {
    return m_pNuvSendData ? m_pNuvSendData(handle, block, 0) : 0;
}
int CCommDll::SendFile(DWORD handle) { return m_pNuvSendFile ? m_pNuvSendFile(handle, 0) : 0; }
int CCommDll::GetLastError(DWORD handle, char* buffer) {
    return m_pNuvGetLastError ? m_pNuvGetLastError(handle, buffer) : 0;
}
int CCommDll::SetCommOptions(CommSettings* settings, intptr_t owner, int mode, void* parameter) {
    if (!m_pNuvSetCommOptions) return 0;
    // An owner of 0 falls back to the notify window in the settings; with null settings it stays
    // 0.
    if (!owner && settings) owner = settings->m_hNotifyWindow;
    return m_pNuvSetCommOptions(nullptr, settings, owner, mode, parameter);
}
int CCommDll::SetControlColor(int a, int b) { return m_pNuvSetControlColor ? m_pNuvSetControlColor(a, b) : 0; }
int CCommDll::GetConnectStatus(DWORD handle) {
    return m_pNuvGetConnectStatus ? m_pNuvGetConnectStatus(handle, 0) : -1;
}
