// CCommChannel: one server class of a connection manager, with its
// connection and its one-second reconnect timer. Each tick probes a live
// connection every eleven seconds and otherwise connects: the first
// automatic attempt to the class's current (or a random) server, later
// ones to the next server of the class's list, saved as current.
#pragma once

#include <cstdint>
#include <memory>

#include "app/PacketRecords.h"
#include "app/SimpleWorkerThread.h"
#include "comm/CommConnection.h"
#include "platform/CString.h"

class CCommManager;

constexpr uint32_t kChannelHandleKind = 0x43484E31;  // registry kind of channels

// The worker-thread base is never started: the channel only shares its
// stop operation.
class CCommChannel : public CSimpleWorkerThread {
public:
    CCommChannel(CCommManager* manager, int serverClass, DWORD notifyWindow, int serverType);
    ~CCommChannel();
    CCommChannel(const CCommChannel&) = delete;
    CCommChannel& operator=(const CCommChannel&) = delete;

    // Kills the reconnect timer, then stops the base.
    int StopTimerAndThread();
    int Stop() override { return StopTimerAndThread(); }
    // on: restarts the 1000 ms timer; off: kills it. A channel of the
    // process-wide manager then stores its class's connected flag.
    void SetReconnectTimer(bool on);
    void OnReconnectTimer();

    // The connection is open: it has a handle and the plug-in says so.
    bool IsOpen();

    DWORD m_hNotifyWindow = 0;
    short m_nServerClass = 0;
    int m_nServerType = 0;
    BYTE m_bFirstAttempt = 1;
    BYTE m_bPending = 1;
    std::unique_ptr<CCommConnection> m_pConnection;
    DWORD m_nTimerId = 0;  // 0 when stopped
    CString m_lastServerName;
    BYTE m_bRandomTried = 0;
    // Set while the channel should keep a link up on its own: the terminal
    // was asked to connect (the folder's auto-connect, the start-up switch,
    // 连接主站) or the link has been up. An offline channel never dials.
    BYTE m_bDialling = 0;
    signed char m_nCountdown = 0;
    CCommManager* m_pManager = nullptr;
    CString m_statusText;
    ServedMarketMask m_servedMask = 0;

    DWORD Handle() const { return m_hSelf; }

private:
    void MarkConnected(int flag);
    bool FirstAutomaticAttempt();
    void FailOver();

    DWORD m_hSelf = 0;
};
