/*
 * Forwards connection calls to the plug-in and returns a fixed value when it is not loaded. Two
 * registry handles carry the state it shares with the plug-in: one for m_hHandle, held for the
 * object's whole life, and one for the login block, replaced by SetLoginData and passed on at the
 * next Connect. Sends and closes are also reported to linkasks under the connection handle.
 */
#include "comm/CommConnection.h"

#include <cstring>

#include "comm/LinkAsks.h"
#include "platform/HandleRegistry.h"

CCommConnection::CCommConnection(std::unique_ptr<CCommDll> dll) : m_pDll(std::move(dll)) {
    // The settings' handle slot names the variable the plug-in writes.
    m_hSelf = handles::Register(&m_hHandle);
    m_settings.m_hConnection = m_hSelf;
}

CCommConnection::~CCommConnection() {
    if (m_hLoginData) handles::Release(m_hLoginData);
    handles::Release(m_hSelf);
}

int CCommConnection::Init(const char* iniPath) { return HasDll() ? m_pDll->CommInit(iniPath, &m_settings) : 0; }

int CCommConnection::Connect() {
    if (!HasDll()) return 0;
    if (!m_loginData.empty()) {
        m_settings.m_wLoginDataLength = static_cast<WORD>(m_loginData.size());
        m_settings.m_hLoginData = m_hLoginData;
    }
    return m_pDll->Connect(&m_settings);
}

int CCommConnection::IsConnected() { return HasDll() && m_hHandle ? m_pDll->IsConnect(m_hHandle) : 0; }

int CCommConnection::Disconnect() {
    if (!HasDll()) return 0;
    // Both calls need the old handle, so it is cleared only after them.
    linkasks::Forget(m_hHandle);
    const int result = m_pDll->Disconnect(m_hHandle);
    m_hHandle = 0;
    return result;
}

int CCommConnection::GetStatus() { return HasDll() ? m_pDll->GetConnectStatus(m_hHandle) : -1; }

int CCommConnection::Send(const void* data, DWORD length) {
    if (!HasDll() || !m_hHandle) return 0;
    linkasks::NoteSent(m_hHandle, data, length);
    SendBlock block;
    block.m_pData = data;
    block.m_dwLength = length;
    return m_pDll->SendData(m_hHandle, &block);
}

void CCommConnection::SetLoginData(const void* data, int length, DWORD value) {
    // The old handle refers to the vector's buffer, so it goes before the buffer is cleared or
    // refilled.
    if (m_hLoginData) handles::Release(m_hLoginData);
    m_hLoginData = 0;
    m_loginData.clear();
    // The block is 16-bit long on the wire.
    if (data && length > 0 && length <= 0xFFFF) {
        // A block of 65535 bytes is still kept; a null, empty or longer one leaves no login data
        // and handle 0.
        m_loginData.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
        // Registered after the assign, because filling the vector can move its buffer.
        m_hLoginData = handles::Register(m_loginData.data());
    }
    m_dwLoginValue = value;
}

int CCommConnection::ShowOptions(int mode, intptr_t window, void* parameter) {
    return HasDll() ? m_pDll->SetCommOptions(&m_settings, window, mode, parameter) : 0;
}

int CCommConnection::Release() {
    if (!HasDll()) return 0;
    linkasks::Forget(m_hHandle);
    const int result = m_pDll->SendFile(m_hHandle);
    m_hHandle = 0;
    return result;
}
