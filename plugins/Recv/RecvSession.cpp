/*
 * Runs one server link on a thread of its own and turns what happens there into messages posted to
 * a window. Start launches Run, which goes through Connect, LogIn and ReadLoop; Deliver packs the
 * resulting events. The decoder and the progress counter belong to the network thread once it
 * runs, while senders on other threads share the socket with it under m_sendLock and see status,
 * stop flag and ping deadline as atomics. The handle has to be set before Start, because Deliver
 * copies it into the records it posts.
 */
#include "plugins/Recv/RecvSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/ui/Wnd.h"

namespace {

// Long answers are reported as progress in steps of this size.
constexpr uint32_t kProgressStep = 256 * 1024;
// The longest single wait in the login, read and GUI loops, so that m_stop and the deadlines are
// looked at again about every 50 ms even on a silent link.
constexpr int kReadSliceMs = 50;
// What one session may have waiting for the GUI before it stops reading.
constexpr size_t kMaxPendingBlocks = 4096;
constexpr size_t kMaxPendingBytes = 32u * 1024 * 1024;
constexpr size_t kReadChunk = 64 * 1024;

// Network timeouts follow real time, whatever clock a test pins.
int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Session threads append to the log while the log export reads it; both sides take this lock, and
// the list is shared by all sessions.
std::mutex g_logLock;
std::deque<std::string> g_logLines;

// The length is bounded by the field, so text that fills it without a terminator is not read past
// its end.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

void RecvLog(const std::string& line) {
    std::fprintf(stderr, "Recv: %s\n", line.c_str());
    std::lock_guard<std::mutex> g(g_logLock);
    g_logLines.push_back(line);
    if (g_logLines.size() > 64) g_logLines.pop_front();
}

std::string RecvLogText() {
    std::lock_guard<std::mutex> g(g_logLock);
    std::string text;
    for (const std::string& line : g_logLines) text += line + "\n";
    return text;
}

RecvSession::RecvSession(RecvSessionConfig config)
    : m_config(std::move(config)), m_pending(PendingBlocks::Create(kMaxPendingBlocks, kMaxPendingBytes)) {}

// A std::thread destroyed while joinable terminates the process, hence the Stop here. After an
// earlier Stop the thread is no longer joinable and the join is skipped.
RecvSession::~RecvSession() { Stop(); }

void RecvSession::Start() {
    // Set before the thread exists, so that it cannot overwrite a later status written by Run.
    m_status = kRecvConnecting;
    m_thread = std::thread([this] { Run(); });
}

void RecvSession::Stop() {
    // Comes first: Deliver, Connect and the loops test this flag, and the shutdowns below must
    // find them already told to finish.
    m_stop = true;
    // What the session queued for the window and the window has not handled
    // yet is dropped: the caller closed the link and its handle is gone.
    m_pending->Close();
    // A send blocked on a peer that reads nothing holds the send lock: the
    // shutdown (safe from any thread once the socket is in place) ends it.
    if (m_linked) m_socket.Shutdown();
    {
        // Connect puts its socket in place under this same lock. Either it has done so and this
        // shutdown reaches the socket, or it gets the lock later, sees m_stop and drops the new
        // connection.
        std::lock_guard<std::mutex> g(m_sendLock);
        m_socket.Shutdown();
    }
    // Joined with the lock released: the thread may still need it in Connect, Send or End, and
    // joining while holding it would deadlock.
    if (m_thread.joinable()) m_thread.join();
    // Written after the join, since LogIn could otherwise still put kRecvLoggedIn over it.
    m_status = kRecvIdle;
}

bool RecvSession::Send(uint16_t kind, std::string_view payload) {
    const std::string frame = EncodeWireFrame(kind, 0, payload);
    // The whole frame goes out under the lock. Without it a pong from the network thread could
    // land in the middle of a data frame sent by the GUI thread.
    std::lock_guard<std::mutex> g(m_sendLock);
    return m_socket.IsOpen() && m_socket.SendAll(frame.data(), frame.size());
}

bool RecvSession::SendData(const void* data, size_t length) {
    if (m_status != kRecvLoggedIn || length > kMaxWirePayload) return false;
    return Send(kWireData, std::string_view(static_cast<const char*>(data), length));
}

bool RecvSession::Ping() {
    if (m_status != kRecvLoggedIn) return false;
    if (!Send(kWirePing, {})) return false;
    int64_t none = 0;
    // Sets a deadline when none is running, so repeated pings do not postpone it: with 15000 ms, a
    // ping at 0 and another at 10000 still expire at 15000.
    m_pingDeadline.compare_exchange_strong(none, NowMilliseconds() + m_config.timeouts.pingMs);
    return true;
}

DWORD RecvSession::ServerTypeField() const {
    const DWORD type = m_config.settings.m_dwServerType;
    // Side connections name their class instead of the type code.
    if (m_config.settings.m_wOptions & 0x1000) return static_cast<DWORD>(ServerClassOfType(static_cast<int>(type)));
    return type;
}

void RecvSession::Deliver(DWORD event, uintptr_t state, std::string_view text, std::string_view data, DWORD total,
                          DWORD received) {
    // Keeps a stopped session silent: the failure paths and End may still call in after m_stop is
    // set, and their events are dropped here.
    if (m_stop) return;
    // One block: the record, then the text (zero-terminated), then the data.
    const size_t size = sizeof(CommNotify) + text.size() + 1 + data.size();
    auto* block = static_cast<BYTE*>(std::malloc(size));
    if (!block) return;
    auto* record = new (block) CommNotify();
    char* textCopy = reinterpret_cast<char*>(block + sizeof(CommNotify));
    if (!text.empty()) std::memcpy(textCopy, text.data(), text.size());
    textCopy[text.size()] = '\0';
    // The data starts right after the text's zero, at whatever offset that gives: the text "ab"
    // puts it at sizeof(CommNotify) + 3. Readers cannot count on its alignment.
    BYTE* dataCopy = block + sizeof(CommNotify) + text.size() + 1;
    if (!data.empty()) std::memcpy(dataCopy, data.data(), data.size());

    record->m_hConnection = m_config.handle;
    record->m_dwEvent = event;
    record->m_state = state;
    switch (event) {
    // This event carries its text in m_state, unlike kCommEventText, which uses m_text and leaves
    // m_state to the caller's value.
    case kCommEventConnecting: record->m_state = reinterpret_cast<uintptr_t>(textCopy); break;
    case kCommEventText:
        record->m_dwServerType = ServerTypeField();
        record->m_text = reinterpret_cast<uintptr_t>(textCopy);
        break;
    case kCommEventConnected:
        record->m_dwServerType = ServerTypeField();
        // Here m_text is the byte count of the login answer that m_pLogin points to, not a
        // pointer.
        record->m_text = data.size();
        record->m_pLogin = dataCopy;
        break;
    case kCommEventData:
        // Answers say which server sent them, as the connection events do.
        record->m_dwServerType = ServerTypeField();
        record->m_dwTotal = total;
        record->m_dwReceived = received;
        // Null for progress reports and for a complete answer with an empty payload; the state, 0
        // or kCommDataComplete, tells them apart.
        record->m_pData = data.empty() ? nullptr : dataCopy;
        break;
    default: break;
    }
    const HWND window = HwndFromHandle(m_config.settings.m_hNotifyWindow);
    PostMessageWithBlock(window, m_config.message, 0, block, size, m_pending);
}

void RecvSession::Run() {
    if (!Connect() || !LogIn()) {
        m_status = kRecvIdle;
        return;
    }
    // No status is set after this: End does it when the link fails, and Stop does it after the
    // join.
    ReadLoop();
}

bool RecvSession::Connect() {
    const CommSettings& s = m_config.settings;
    const std::string host = FieldText(s.m_szAddress, sizeof s.m_szAddress);
    Deliver(kCommEventConnecting, 0, "正在连接 " + host + ":" + std::to_string(s.m_wPort), {});
    std::string error;
    // Connecting on a local socket keeps m_sendLock free during the wait, so a Send meanwhile
    // returns false instead of blocking.
    net::TcpSocket socket;
    if (!socket.Connect(host, s.m_wPort, m_config.timeouts.connectMs, error)) {
        RecvLog(host + ":" + std::to_string(s.m_wPort) + ": " + error);
        Deliver(kCommEventText, 0, "连接服务器失败", {});
        return false;
    }
    std::lock_guard<std::mutex> g(m_sendLock);
    if (m_stop) return false;
    m_socket = std::move(socket);
    m_linked = true;  // the socket is not replaced again while the thread runs
    return true;
}

bool RecvSession::LogIn() {
    m_status = kRecvLoggingIn;
    Deliver(kCommEventLoggingIn, 0, {}, {});
    const CommSettings& s = m_config.settings;
    WireLogin login{};
    std::memcpy(login.m_szUser, s.m_szUser, sizeof login.m_szUser);
    std::memcpy(login.m_szPassword, s.m_szPassword, sizeof login.m_szPassword);
    login.m_byOption = s.m_byLoginOption;
    login.m_wServerType = static_cast<uint16_t>(s.m_dwServerType);
    // The frame's payload is the fixed-size WireLogin followed directly by the caller's login
    // data, with no length field added between them here.
    std::string payload(reinterpret_cast<const char*>(&login), sizeof login);
    payload += m_config.loginData;
    if (!Send(kWireLogin, payload)) {
        Deliver(kCommEventText, 0, "连接服务器失败", {});
        return false;
    }
    // One deadline for the whole exchange: skipped frames or bytes that trickle in do not extend
    // it.
    const int64_t deadline = NowMilliseconds() + m_config.timeouts.loginMs;
    char chunk[4096];
    while (!m_stop) {
        WireFrame frame;
        WireDecoder::Result r;
        while ((r = m_decoder.Next(frame)) == WireDecoder::Result::Frame) {
            if (frame.kind == kWireLoginOk) {
                // Set before the event is posted, so that a window which sends a request from its
                // handler is not refused by SendData.
                m_status = kRecvLoggedIn;
                Deliver(kCommEventConnected, 0, {}, frame.payload);
                // Frames that arrived together with the answer stay in m_decoder; ReadLoop empties
                // it before it touches the socket, so they are not lost.
                return true;
            }
            if (frame.kind == kWireLoginFail) {
                // A refusal marked final reaches the window as state 1; the other login failures
                // here pass 0.
                const bool final = (frame.flags & kWireFinal) != 0;
                RecvLog("login refused: " + frame.payload);
                Deliver(kCommEventText, final ? 1 : 0, frame.payload, {});
                return false;
            }
            // Anything else before the answer is skipped.
        }
        if (r != WireDecoder::Result::NeedMore) {
            RecvLog(std::string("login: ") + WireDecodeError(r));
            Deliver(kCommEventText, 0, "登录失败", {});
            return false;
        }
        const int64_t left = deadline - NowMilliseconds();
        if (left <= 0) {
            RecvLog("login timed out");
            Deliver(kCommEventText, 0, "登录超时", {});
            return false;
        }
        size_t got = 0;
        // The wait is cut to the time left: with 20 ms to go it waits 20, not 50.
        const net::IoResult io = m_socket.Receive(chunk, sizeof chunk, got, static_cast<int>(std::min<int64_t>(left, kReadSliceMs)));
        if (io == net::IoResult::Ok) m_decoder.Feed(chunk, got);
        else if (io != net::IoResult::Timeout) {
            if (!m_stop) RecvLog("login: the server closed the link");
            Deliver(kCommEventText, 0, "服务器断开", {});
            return false;
        }
    }
    return false;
}

void RecvSession::ReadLoop() {
    std::string chunk(kReadChunk, '\0');
    while (!m_stop) {
        WireFrame frame;
        WireDecoder::Result r;
        while ((r = m_decoder.Next(frame)) == WireDecoder::Result::Frame) {
            // Room is awaited before the frame is handled, so a burst already decoded is held back
            // as well as bytes still on the socket.
            if (!WaitForGui() || !OnFrame(frame)) return;
        }
        if (r != WireDecoder::Result::NeedMore) return End(WireDecodeError(r));
        ReportProgress();

        // Read once, because a ping from another thread may change it between the two tests.
        const int64_t pingDeadline = m_pingDeadline;
        if (pingDeadline != 0 && NowMilliseconds() >= pingDeadline) return End("no answer to ping");
        size_t got = 0;
        const net::IoResult io = m_socket.Receive(chunk.data(), chunk.size(), got, kReadSliceMs);
        if (io == net::IoResult::Ok) {
            m_decoder.Feed(chunk.data(), got);
            // Whatever arrives counts as a sign of life, not just a pong; a long answer in transit
            // therefore does not run into the ping timeout.
            m_pingDeadline = 0;  // the peer is alive
        } else if (io == net::IoResult::Closed || io == net::IoResult::Error) {
            if (m_stop) return;
            // Bytes left in the decoder mean the link broke off inside a frame.
            return End(m_decoder.Buffered() ? "truncated frame" : "closed by the server");
        }
    }
}

bool RecvSession::WaitForGui() {
    // Nothing more is read while the GUI is behind; a ping unanswered
    // meanwhile is this side's wait, not the peer's silence.
    while (!m_pending->WaitForRoom(std::chrono::milliseconds(kReadSliceMs))) {
        if (m_stop) return false;
        m_pingDeadline = 0;
    }
    return !m_stop;
}

bool RecvSession::OnFrame(const WireFrame& frame) {
    switch (frame.kind) {
    case kWireData: {
        const DWORD n = static_cast<DWORD>(frame.payload.size());
        Deliver(kCommEventData, kCommDataComplete, {}, frame.payload, n, n);
        // The next long answer counts its steps from zero again.
        m_progressReported = 0;
        return true;
    }
    case kWirePing:
        // A pong that cannot be written means the link is gone: the session
        // ends as for a close, so that the terminal learns of it.
        if (Send(kWirePong, {})) return true;
        if (!m_stop) End("the answer to a ping could not be sent");
        return false;
    case kWirePong: m_pingDeadline = 0; return true;
    case kWireStatus: Deliver(kCommEventConnecting, 0, frame.payload, {}); return true;
    case kWireBye: End("the server ended the session"); return false;
    default:
        RecvLog("skipped a frame of unknown kind " + std::to_string(frame.kind));
        return true;
    }
}

void RecvSession::ReportProgress() {
    if (!m_decoder.InFrame()) return;
    const uint32_t received = m_decoder.PendingReceived();
    // Payloads up to 256 KB give no progress events. For a 1,000,000-byte one, the first report
    // comes once 262,144 bytes are in; if it came at 300,000, the next is due at 562,144. The
    // finished answer is delivered by OnFrame.
    if (m_decoder.PendingLength() <= kProgressStep || received < m_progressReported + kProgressStep) return;
    m_progressReported = received;
    Deliver(kCommEventData, 0, {}, {}, m_decoder.PendingLength(), received);
}

// Runs on the network thread, so it cannot join it; the thread stays joinable until Stop.
void RecvSession::End(const std::string& reason) {
    RecvLog("session " + std::to_string(m_config.handle) + " ended: " + reason);
    // Idle before the event is posted, so the window's handler already finds sending refused.
    m_status = kRecvIdle;
    {
        std::lock_guard<std::mutex> g(m_sendLock);
        m_socket.Shutdown();
    }
    Deliver(kCommEventDisconnected, 1, {}, {});
}
