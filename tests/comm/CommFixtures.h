// Builders for connection tests: a Communication.ini with servers and a
// site block, a fake communication plug-in whose answers the test sets,
// a stepped reconnect timer, and a sink that records connection events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "comm/CommDll.h"
#include "comm/IConnectionEvents.h"
#include "comm/ReconnectTimer.h"
#include "platform/HandleRegistry.h"

namespace commtest {

// What every fake plug-in of a test shares: settings and call counts.
struct FakePlugin {
    int connectResult = 1;
    int isConnect = 0;        // NuvIsConnect's answer for any live handle
    int probeAccepted = 1;    // NuvSendData's answer to a probe
    int status = 0;           // NuvGetConnectStatus
    DWORD nextHandle = 0x100;
    bool writeHandle = true;  // NuvConnect writes the handle through slot 346
    int connects = 0, disconnects = 0, probes = 0, sends = 0, releases = 0;
    std::vector<std::string> connectedNames;  // server name of each NuvConnect
    std::vector<DWORD> releasedHandles;
    std::vector<std::string> sent;  // the bytes of each data send
};

class FakeCommDll : public CCommDll {
public:
    explicit FakeCommDll(FakePlugin& plugin) : CCommDll(NoLibrary{}), m_plugin(plugin) {}
    bool IsLoaded() const override { return true; }
    int CommInit(const char*, CommSettings*) override { return 1; }
    int Connect(CommSettings* s) override {
        ++m_plugin.connects;
        m_plugin.connectedNames.emplace_back(s->m_szName);
        if (m_plugin.writeHandle)
            if (auto* target = static_cast<DWORD*>(handles::Resolve(s->m_hConnection))) *target = m_plugin.nextHandle++;
        return m_plugin.connectResult;
    }
    int IsConnect(DWORD handle) override { return handle ? m_plugin.isConnect : 0; }
    int Disconnect(DWORD) override { return ++m_plugin.disconnects, 1; }
    int SendData(DWORD, const SendBlock* block) override {
        if (!block->m_pData && block->m_dwLength == kProbeLength) return ++m_plugin.probes, m_plugin.probeAccepted;
        if (block->m_pData) m_plugin.sent.emplace_back(static_cast<const char*>(block->m_pData), block->m_dwLength);
        return ++m_plugin.sends, 1;
    }
    int SendFile(DWORD handle) override {
        m_plugin.releasedHandles.push_back(handle);
        return ++m_plugin.releases, 1;
    }
    int GetConnectStatus(DWORD) override { return m_plugin.status; }

private:
    FakePlugin& m_plugin;
};

// Installs the fake for every connection made while it lives.
class FakePluginScope {
public:
    FakePlugin plugin;
    FakePluginScope() {
        CCommDll::SetFactory([this] { return std::make_unique<FakeCommDll>(plugin); });
    }
    ~FakePluginScope() { CCommDll::SetFactory(nullptr); }
};

// Ticks by hand: each Tick runs one reconnect step of every running timer,
// in the order the timers were started.
class SteppedTimers : public ReconnectTimerSource {
public:
    SteppedTimers() { SetReconnectTimerSource(this); }
    ~SteppedTimers() override { SetReconnectTimerSource(nullptr); }
    void Start(DWORD, DWORD id, UINT) override {
        Stop(0, id);
        m_running.push_back(id);
    }
    void Stop(DWORD, DWORD id) override { std::erase(m_running, id); }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            const std::vector<DWORD> ids = m_running;
            for (DWORD id : ids) RunReconnectTick(id);
        }
    }
    bool Running(DWORD id) const { return std::find(m_running.begin(), m_running.end(), id) != m_running.end(); }

private:
    std::vector<DWORD> m_running;
};

// Records the events that reach each slot.
class RecordingSink : public IConnectionEvents {
public:
    struct Seen {
        int slot;
        DWORD event;
        DWORD handle;
        DWORD field12;
    };
    std::vector<Seen> seen;
    LRESULT answer = 7;
    LRESULT OnConnectionEvent(CommNotify* r) override {
        seen.push_back({1, r->m_dwEvent, r->m_hConnection, r->m_dwServerType});
        return answer;
    }
    LRESULT OnInfoConnectionEvent(CommNotify* r) override {
        seen.push_back({2, r->m_dwEvent, r->m_hConnection, r->m_dwServerType});
        return answer;
    }
};

// A server record as Communication.ini stores it.
CommSettings ServerRecord(const std::string& name, const std::string& address, WORD port);

// Writes Communication.ini in folder: the records in this order, then the
// site block.
std::string WriteCommunicationIni(const std::string& folder, const std::vector<CommSettings>& servers,
                                  const SiteBlock& site);

// The name stored as the class's current server.
std::string CurrentServerOf(const std::string& iniPath, int serverClass);

}  // namespace commtest
