// One connection of the communication plug-in: a network thread that
// connects, logs in and then reads frames, and hands every event to the
// notify window as an owned copy: each event is posted with its own block,
// which the platform frees after the window's handler has run. While the GUI
// has too much of the session's waiting, the thread stops reading (the peer
// then waits on TCP) until the GUI has caught up.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/PacketRecords.h"
#include "comm/WireFrame.h"
#include "platform/Socket.h"
#include "platform/ui/PendingBlocks.h"

struct RecvTimeouts {
    int connectMs = 5000;
    int loginMs = 10000;
    int pingMs = 15000;
};

// Connection status as NuvGetConnectStatus reports it.
enum RecvStatus : int { kRecvIdle = 0, kRecvConnecting = 1, kRecvLoggingIn = 2, kRecvLoggedIn = 3 };

struct RecvSessionConfig {
    DWORD handle = 0;
    CommSettings settings{};
    std::string loginData;
    UINT message = 0;
    RecvTimeouts timeouts;
};

class RecvSession {
public:
    explicit RecvSession(RecvSessionConfig config);
    // Stops the thread; no event is delivered after it returns.
    ~RecvSession();
    RecvSession(const RecvSession&) = delete;
    RecvSession& operator=(const RecvSession&) = delete;

    void SetHandle(DWORD handle) { m_config.handle = handle; }
    void Start();
    // Ends the link and joins the thread (no disconnected event); the events
    // it posted that the window has not handled yet are dropped unread.
    void Stop();
    int Status() const { return m_status; }
    // A DATA frame; false unless logged in.
    bool SendData(const void* data, size_t length);
    // A PING; the link ends when nothing answers within the ping timeout.
    bool Ping();

private:
    void Run();
    bool Connect();
    bool LogIn();
    void ReadLoop();
    bool Send(uint16_t kind, std::string_view payload);
    // Waits while the GUI has too much of this session's waiting; false
    // when the session stops meanwhile.
    bool WaitForGui();
    // Handles one frame after login; false when the link must end.
    bool OnFrame(const WireFrame& frame);
    void ReportProgress();
    void End(const std::string& reason);
    // Events: the block holds the record and the bytes it points to.
    void Deliver(DWORD event, uintptr_t state, std::string_view text, std::string_view data,
                 DWORD total = 0, DWORD received = 0);
    DWORD ServerTypeField() const;

    RecvSessionConfig m_config;
    std::thread m_thread;
    net::TcpSocket m_socket;
    std::mutex m_sendLock;
    WireDecoder m_decoder;
    std::atomic<int> m_status{kRecvIdle};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_linked{false};  // m_socket holds the connected socket
    std::atomic<int64_t> m_pingDeadline{0};  // 0: no PING outstanding
    uint32_t m_progressReported = 0;
    // What this session has posted that the GUI has not handled yet.
    std::shared_ptr<PendingBlocks> m_pending;
};

// The plug-in's log: each line goes to stderr and into a short in-memory
// list that the log export returns.
void RecvLog(const std::string& line);
std::string RecvLogText();
