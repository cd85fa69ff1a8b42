// The business-container plug-in ("BizContnr.dll"): one program-wide wrapper
// that loads the library, resolves its entry points by name and asks it for
// its container object. A missing library or export, or a failure inside the
// library's call, leaves no container; nothing is shown to the user.
#pragma once

#include <cstdint>

#include "platform/DynLib.h"
#include "platform/WinTypes.h"

class CBizContnrDll {
public:
    using ContainerFn = void* (*)(uint32_t argument);
    using LoginFn = int (*)(void* buffer);

    CBizContnrDll();
    virtual ~CBizContnrDll();
    CBizContnrDll(const CBizContnrDll&) = delete;
    CBizContnrDll& operator=(const CBizContnrDll&) = delete;

    // TRUE when the library is loaded already, or loads with both
    // DLLBizContnr and Login; FALSE otherwise (a library without one of them
    // stays loaded).
    BOOL Load(const char* libraryPath);
    // The library's container for the argument; null without the entry
    // point or when the call fails.
    void* GetContainer(uint32_t argument);
    // Clears the login state only.
    void ResetLoginState() { m_nLoginState = 0; }

    bool IsLoaded() const { return m_hLibrary != nullptr; }
    bool HasLogin() const { return m_pLogin != nullptr; }

    // What the user-grade dialog stores and reads back.
    void* m_pContainer = nullptr;
    int32_t m_nWord = 0;
    BYTE m_buffer[1062] = {};
    int32_t m_values[3] = {};
    int32_t m_nLoginState = 0;

private:
    HMODULE m_hLibrary = nullptr;
    ContainerFn m_pContainerEntry = nullptr;
    LoginFn m_pLogin = nullptr;
    LoginFn m_pLoginEx = nullptr;
    void (*m_pKill)() = nullptr;
};

// The program-wide wrapper.
CBizContnrDll& GetBizContnrDll();
