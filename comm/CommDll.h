// CCommDll: the communication plug-in ("Recv.dll") and its ten exports.
// Each wrapper loads the library (reference counted) and frees it when
// destroyed. A missing library is logged and shown once; the program goes
// on without it and every operation answers 0 (the status -1). A missing
// export answers the same.
#pragma once

#include <functional>
#include <memory>

#include "app/PacketRecords.h"
#include "app/PluginModule.h"
#include "platform/WinTypes.h"

using NuvCommInitFn = int (*)(const char* iniPath, CommSettings* settings);
using NuvConnectFn = int (*)(CommSettings* settings);
using NuvHandleFn = int (*)(DWORD handle);
using NuvSendDataFn = int (*)(DWORD handle, const SendBlock* block, int);
using NuvSendFileFn = int (*)(DWORD handle, int);
using NuvGetLastErrorFn = int (*)(DWORD handle, char* buffer);
using NuvSetCommOptionsFn = int (*)(void*, CommSettings* settings, intptr_t owner, int mode, void* parameter);
using NuvSetControlColorFn2 = int (*)(int, int);
using NuvGetConnectStatusFn = int (*)(DWORD handle, int);

class CCommDll {
public:
    explicit CCommDll(const char* libraryName = "Recv.dll");
    virtual ~CCommDll() = default;
    CCommDll(const CCommDll&) = delete;
    CCommDll& operator=(const CCommDll&) = delete;

    // Whether the plug-in is there (a fake for tests answers true).
    virtual bool IsLoaded() const { return m_library.IsLoaded(); }

    virtual int CommInit(const char* iniPath, CommSettings* settings);
    virtual int Connect(CommSettings* settings);
    virtual int IsConnect(DWORD handle);
    virtual int Disconnect(DWORD handle);
    virtual int SendData(DWORD handle, const SendBlock* block);
    virtual int SendFile(DWORD handle);
    virtual int GetLastError(DWORD handle, char* buffer);
    virtual int SetCommOptions(CommSettings* settings, intptr_t owner, int mode, void* parameter);
    virtual int SetControlColor(int a, int b);
    virtual int GetConnectStatus(DWORD handle);

    // What happens when the library is missing (once per process); the
    // default logs it and shows one message. Tests replace it.
    static void SetMissingLibraryAction(std::function<void(const char* name)> action);

    // Makes the wrapper of each new connection; null restores the default
    // (a CCommDll loading "Recv.dll"). Tests install fakes.
    using Factory = std::function<std::unique_ptr<CCommDll>()>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<CCommDll> Create();

protected:
    // A wrapper without a library, for fakes that override every operation.
    struct NoLibrary {};
    explicit CCommDll(NoLibrary);

private:
    PluginModule m_library;
    NuvCommInitFn m_pNuvCommInit = nullptr;
    NuvConnectFn m_pNuvConnect = nullptr;
    NuvHandleFn m_pNuvIsConnect = nullptr;
    NuvHandleFn m_pNuvDisconnect = nullptr;
    NuvSendDataFn m_pNuvSendData = nullptr;
    NuvSendFileFn m_pNuvSendFile = nullptr;
    NuvGetLastErrorFn m_pNuvGetLastError = nullptr;
    NuvSetCommOptionsFn m_pNuvSetCommOptions = nullptr;
    NuvSetControlColorFn2 m_pNuvSetControlColor = nullptr;
    NuvGetConnectStatusFn m_pNuvGetConnectStatus = nullptr;
};
