// CCommConnection: one connection through the communication plug-in. The
// settings' handle slot holds a registry handle of m_hHandle, through which
// the plug-in writes the connection handle before its first event.
#pragma once

#include <memory>
#include <vector>

#include "app/PacketRecords.h"
#include "comm/CommDll.h"

class CCommConnection {
public:
    // dll null: a connection without the plug-in (every operation 0).
    explicit CCommConnection(std::unique_ptr<CCommDll> dll);
    ~CCommConnection();
    CCommConnection(const CCommConnection&) = delete;
    CCommConnection& operator=(const CCommConnection&) = delete;

    // Written by the plug-in; 0 while closed.
    DWORD m_hHandle = 0;

    int Init(const char* iniPath);
    // Copies the login data's length and handle into the settings, then
    // connects.
    int Connect();
    int IsConnected();
    // Disconnects and clears the handle.
    int Disconnect();
    // -1 without the plug-in.
    int GetStatus();
    // 0 when there is no handle.
    int Send(const void* data, DWORD length);
    void SetLoginData(const void* data, int length, DWORD value);
    int ShowOptions(int mode, intptr_t window, void* parameter);
    // Lets the plug-in release the connection, then clears the handle.
    int Release();

    bool HasDll() const { return m_pDll && m_pDll->IsLoaded(); }
    CommSettings& Settings() { return m_settings; }
    const CommSettings& Settings() const { return m_settings; }
    // The registry handle of m_hHandle, kept in the settings' handle slot.
    DWORD SelfHandle() const { return m_hSelf; }

private:
    std::unique_ptr<CCommDll> m_pDll;
    CommSettings m_settings{};
    std::vector<BYTE> m_loginData;
    DWORD m_hLoginData = 0;
    DWORD m_dwLoginValue = 0;
    DWORD m_hSelf = 0;
};
