// The communication plug-in, loaded as "Recv.dll": TCP connections to the
// quote servers with the framing of comm/WireFrame.h. The ten exports keep
// the argument shapes the connection manager calls them with; the wire
// protocol and the timeouts are described in docs/comm-protocol.md.
//
// All exports are called on the GUI thread. Each connection has its own
// network thread; unloading the library stops them all first.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "app/PacketRecords.h"
#include "platform/HandleRegistry.h"
#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "plugins/Recv/CommOptionsDialogs.h"
#include "plugins/Recv/RecvSession.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kSessionKind = 0x52435631;  // handle kind of sessions

// The parameter block of mode 0x200: a packet to send on the connection.
struct SendPacketOption {
    DWORD m_dwSize;
    const void* m_pData;
    DWORD m_dwKind;
    DWORD m_dwLength;
};

class Sessions {
public:
    ~Sessions() { CloseAll(); }

    DWORD Open(const CommSettings& settings, std::string loginData) {
        const uintptr_t owner = OwnerKey(settings);
        Close(FindByOwner(owner));  // an older session of the same settings
        RecvSessionConfig config;
        config.settings = settings;
        config.loginData = std::move(loginData);
        config.message = RegisterWindowMessage("NUV Comm Data");
        config.timeouts = m_timeouts;
        auto session = std::make_unique<RecvSession>(config);
        const DWORD live = handles::Register(session.get(), kSessionKind);
        session->SetHandle(live);  // before its thread starts
        // Before any event: the caller learns its handle.
        if (auto* target = static_cast<DWORD*>(handles::Resolve(settings.m_hConnection))) *target = live;
        RecvSession* raw = session.get();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_sessions[live] = Entry{owner, std::move(session)};
        }
        raw->Start();
        return live;
    }

    RecvSession* Find(DWORD handle) {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_sessions.find(handle);
        return it == m_sessions.end() ? nullptr : it->second.session.get();
    }

    // Stops and forgets a session; false for an unknown handle.
    bool Close(DWORD handle) {
        std::unique_ptr<RecvSession> session;
        {
            std::lock_guard<std::mutex> g(m_lock);
            auto it = m_sessions.find(handle);
            if (it == m_sessions.end()) return false;
            session = std::move(it->second.session);
            m_sessions.erase(it);
        }
        handles::Release(handle);
        session->Stop();
        return true;
    }

    void CloseAll() {
        std::map<DWORD, Entry> all;
        {
            std::lock_guard<std::mutex> g(m_lock);
            all.swap(m_sessions);
        }
        for (auto& [handle, entry] : all) {
            handles::Release(handle);
            entry.session->Stop();
        }
    }

    void SetTimeouts(const RecvTimeouts& t) { m_timeouts = t; }

private:
    struct Entry {
        uintptr_t owner = 0;
        std::unique_ptr<RecvSession> session;
    };

    static uintptr_t OwnerKey(const CommSettings& settings) {
        return settings.m_hConnection ? settings.m_hConnection : reinterpret_cast<uintptr_t>(&settings);
    }

    DWORD FindByOwner(uintptr_t owner) {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [handle, entry] : m_sessions)
            if (entry.owner == owner) return handle;
        return 0;
    }

    std::mutex m_lock;
    std::map<DWORD, Entry> m_sessions;
    RecvTimeouts m_timeouts;
};

Sessions& AllSessions() {
    static Sessions sessions;
    return sessions;
}

}  // namespace

PLUGIN_EXPORT int NuvCommInit(const char* iniPath, CommSettings* settings) {
    SetCommIniPath(iniPath);
    return settings ? 1 : 0;
}

PLUGIN_EXPORT int NuvConnect(CommSettings* settings) {
    if (!settings || settings->m_wPort == 0 || settings->m_szAddress[0] == '\0') return 0;
    std::string loginData;
    if (settings->m_wLoginDataLength > 0)
        if (const auto* data = static_cast<const char*>(handles::Resolve(settings->m_hLoginData)))
            loginData.assign(data, settings->m_wLoginDataLength);
    return AllSessions().Open(*settings, std::move(loginData)) != 0 ? 1 : 0;
}

PLUGIN_EXPORT int NuvIsConnect(DWORD handle) {
    RecvSession* session = AllSessions().Find(handle);
    return session && session->Status() == kRecvLoggedIn ? 1 : 0;
}

PLUGIN_EXPORT int NuvDisconnect(DWORD handle) { return AllSessions().Close(handle) ? 1 : 0; }

PLUGIN_EXPORT int NuvSendData(DWORD handle, const SendBlock* block, int) {
    RecvSession* session = AllSessions().Find(handle);
    if (!session || !block) return 0;
    if (!block->m_pData && block->m_dwLength == kProbeLength) return session->Ping() ? 1 : 0;
    if (!block->m_pData || block->m_dwLength == 0) return 0;
    return session->SendData(block->m_pData, block->m_dwLength) ? 1 : 0;
}

PLUGIN_EXPORT int NuvSendFile(DWORD handle, int) { return AllSessions().Close(handle) ? 1 : 0; }

// The value is a buffer of 1024 bytes that receives the plug-in's recent log.
PLUGIN_EXPORT int NuvGetLastError(DWORD, char* buffer) {
    const std::string text = RecvLogText();
    if (buffer) {
        const size_t n = std::min<size_t>(text.size(), 1023);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

PLUGIN_EXPORT int NuvSetCommOptions(void*, CommSettings* settings, intptr_t owner, int mode, void* parameter) {
    // 1: the connect dialog, 2: the server settings.
    if (mode == 1 || mode == 2) return RunCommOptionsDialog(mode, settings, owner);
    if (mode != 0x200 || !settings || !parameter) return 0;
    const auto* option = static_cast<const SendPacketOption*>(parameter);
    // The settings' handle slot names the caller's connection, whose first
    // field is the session handle.
    const auto* connection = static_cast<const DWORD*>(handles::Resolve(settings->m_hConnection));
    RecvSession* session = connection ? AllSessions().Find(*connection) : nullptr;
    if (!session || !option->m_pData || option->m_dwLength == 0) return 0;
    return session->SendData(option->m_pData, option->m_dwLength) ? 1 : 0;
}

PLUGIN_EXPORT int NuvSetControlColor(int, int) { return 0; }

PLUGIN_EXPORT int NuvGetConnectStatus(DWORD handle, int) {
    RecvSession* session = AllSessions().Find(handle);
    return session ? session->Status() : 0;
}

// Tests shorten the waits; 0 keeps a value.
PLUGIN_EXPORT void RecvSetTimeouts(int connectMs, int loginMs, int pingMs) {
    RecvTimeouts t;
    if (connectMs > 0) t.connectMs = connectMs;
    if (loginMs > 0) t.loginMs = loginMs;
    if (pingMs > 0) t.pingMs = pingMs;
    AllSessions().SetTimeouts(t);
}
