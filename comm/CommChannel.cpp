/*
 * Keeps one server class connected, working in timer ticks. SetReconnectTimer starts the ticks,
 * and each OnReconnectTimer counts down, waits for a running attempt, probes the open link or
 * dials. Dialling goes through FirstAutomaticAttempt once when auto-connect is set, and through
 * FailOver otherwise. m_nCountdown spaces the work, and m_bDialling lets attempts go on without
 * auto-connect once a link has been up.
 */
#include "comm/CommChannel.h"

#include <cstring>

#include "app/ProfileIni.h"
#include "comm/CommManager.h"
#include "comm/ReconnectTimer.h"
#include "platform/HandleRegistry.h"

namespace {

constexpr signed char kProbeInterval = 10;  // ticks between probes and between failover attempts
constexpr signed char kCheckAfterConnect = 3;

}  // namespace

CCommChannel::CCommChannel(CCommManager* manager, int serverClass, DWORD notifyWindow, int serverType)
    : m_hNotifyWindow(notifyWindow),
      m_nServerClass(static_cast<short>(serverClass)),
      m_nServerType(serverType),
      m_pManager(manager) {
    m_hSelf = handles::Register(this, kChannelHandleKind);
}

CCommChannel::~CCommChannel() {
    StopTimerAndThread();
    handles::Release(m_hSelf);
}

int CCommChannel::StopTimerAndThread() {
    if (m_nTimerId) GetReconnectTimerSource().Stop(m_hNotifyWindow, m_nTimerId);
    m_nTimerId = 0;
    return CSimpleWorkerThread::Stop();
}

bool CCommChannel::IsOpen() { return m_pConnection && m_pConnection->m_hHandle && m_pConnection->IsConnected(); }

void CCommChannel::MarkConnected(int flag) {
    if (m_pManager && m_pManager->IsProcessWide()) SetClassConnected(m_nServerClass, flag);
}

void CCommChannel::SetReconnectTimer(bool on) {
    StopTimerAndThread();
    if (on) {
        m_nTimerId = m_hSelf;
        GetReconnectTimerSource().Start(m_hNotifyWindow, m_nTimerId, 1000);
    }
    MarkConnected(IsOpen() ? 1 : 0);
}

void CCommChannel::OnReconnectTimer() {
    if (!m_pConnection) return;
    CommSettings& settings = m_pConnection->Settings();
    if (settings.m_wPort == 0 || settings.m_szAddress[0] == '\0') return;
    // A countdown of 10 is used up by ten ticks that return here; the eleventh finds 0 and acts.
    if (m_nCountdown > 0) {
        --m_nCountdown;
        return;
    }
    const int status = m_pConnection->GetStatus();
    if (status == 1 || status == 2) return;  // an attempt is in progress

    if (m_pConnection->m_hHandle && m_pConnection->IsConnected()) {
        m_bDialling = 1;  // a link that was up is brought back when it drops
        m_nCountdown = kProbeInterval;
        if (m_pConnection->Send(nullptr, kProbeLength)) {
            MarkConnected(1);
            return;
        }
        // A failed probe falls through and redials in this same tick. With the countdown at 0, the
        // next tick can fail over at once if the first attempt below finds no server.
        m_nCountdown = 0;
        m_pConnection->Disconnect();
    }
    MarkConnected(0);
    // Offline: no attempt until the trader or the folder asks for one. A
    // refused attempt the trader started is not repeated every ten ticks.
    if (!m_bDialling && !GetSiteBlock().m_byAutoConnect) return;

    if (!m_bRandomTried && GetSiteBlock().m_byAutoConnect) {
        if (FirstAutomaticAttempt()) {
            m_nCountdown = kCheckAfterConnect;
            m_pConnection->Connect();
        }
        return;
    }
    FailOver();
}

bool CCommChannel::FirstAutomaticAttempt() {
    // Set before anything can fail, so a failed load is not retried: the next tick that gets this
    // far goes to FailOver.
    m_bRandomTried = 1;
    CProfileIni ini;
    const SiteBlock& site = GetSiteBlock();
    // Classes 1 to 6 index the flags from 0, so class 3 reads m_byRandom[2]; a class outside these
    // and trading loads its current server.
    const BYTE randomFlag = m_nServerClass >= 1 && m_nServerClass <= 6 ? site.m_byRandom[m_nServerClass - 1]
                            : m_nServerClass == kServerClassTrading ? site.m_byRandomTrading
                                                                    : 0;
    CommSettings& settings = m_pConnection->Settings();
    if (randomFlag) {
        CommSettings record{};
        if (ini.PickRandomServer(record, m_nServerClass)) {
            ApplyServerRecord(settings, record, &site);
            ini.SaveCurrentServer(settings.m_szName, m_nServerClass);
        }
        return true;
    }
    return ini.LoadCurrentServer(settings, m_nServerClass, &site) != FALSE;
}

void CCommChannel::FailOver() {
    CProfileIni ini;
    SiteBlock& site = GetSiteBlock();
    // Only an empty name is seeded from the site block; after that each failover continues from
    // the server picked last, so the search moves along the list.
    if (m_lastServerName.IsEmpty()) {
        const char* slot = SiteCurrentServerName(site, m_nServerClass);
        m_lastServerName = CString(std::string_view(slot, strnlen(slot, 128)));
    }
    CommSettings record{};
    if (ini.PickNextServer(m_lastServerName, record, m_nServerClass)) {
        CommSettings& settings = m_pConnection->Settings();
        ApplyServerRecord(settings, record, &site);
        m_lastServerName = CString(std::string_view(settings.m_szName, strnlen(settings.m_szName, 128)));
        ini.SaveCurrentServer(m_lastServerName, m_nServerClass);
        // The process-wide copy follows the file.
        char* slot = SiteCurrentServerName(site, m_nServerClass);
        if (m_nServerClass != kServerClassTrading) {
            std::memset(slot, 0, 128);
            std::strncpy(slot, m_lastServerName.GetString(), 127);
        }
    }
    // Runs even when no next server was found: the current settings are dialled again, and ten
    // ticks pass before the next step.
    m_nCountdown = kProbeInterval;
    m_pConnection->Connect();
    m_bFirstAttempt = 0;
}
