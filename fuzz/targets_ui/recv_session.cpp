// The communication plug-in's session against a server that sends any
// bytes: before or after a proper login answer, whole frames or not, and
// then closes. The session always ends (idle, with its closing event), and
// every event it delivers holds its text and data within its own block.
//
// Input: byte 0 bit 0 puts a proper login answer before the rest; the rest
// is what the server sends after reading the login.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "app/PacketRecords.h"
#include "comm/WireFrame.h"
#include "fuzz/FuzzTarget.h"
#include "platform/GuiTask.h"
#include "platform/Socket.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "plugins/Recv/RecvSession.h"

namespace {

UINT EventMessage() {
    static const UINT id = RegisterWindowMessage("fuzz Recv event");
    return id;
}

// Reads every byte an event points to.
class EventWindow : public CWnd {
public:
    int ends = 0;
    unsigned sum = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != EventMessage()) return CWnd::WindowProc(message, wParam, lParam);
        const auto* record = reinterpret_cast<const CommNotify*>(lParam);
        FUZZ_CHECK(record->m_hConnection == 3);
        switch (record->m_dwEvent) {
        case kCommEventConnecting: Touch(record->StatusText(), std::strlen(record->StatusText())); break;
        case kCommEventText:
            Touch(record->FailureText(), std::strlen(record->FailureText()));
            ++ends;  // a failed login ends the session
            break;
        case kCommEventConnected: Touch(record->m_pLogin, record->m_text); break;
        case kCommEventData:
            FUZZ_CHECK(record->m_dwReceived <= record->m_dwTotal);
            if (record->m_state == kCommDataComplete) {
                FUZZ_CHECK(record->m_dwReceived == record->m_dwTotal);
                FUZZ_CHECK(record->m_pData != nullptr || record->m_dwTotal == 0);
                Touch(record->m_pData, record->m_dwTotal);
            }
            break;
        case kCommEventDisconnected: ++ends; break;
        default: break;
        }
        return 1;
    }

private:
    void Touch(const void* data, size_t size) {
        FUZZ_CHECK(data != nullptr || size == 0);
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) sum += bytes[i];
    }
};

struct Peer {
    net::TcpListener listener;
    EventWindow window;
    Peer() {
        std::string error;
        FUZZ_CHECK(listener.Listen("127.0.0.1", 0, error));
        FUZZ_CHECK(window.CreateEx(0, nullptr, "recv", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
};

// The client's LOGIN frame, read whole so that nothing is left unread.
bool ReadLogin(net::TcpSocket& socket) {
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < sizeof(WireHeader) ||
           bytes.size() < sizeof(WireHeader) + reinterpret_cast<const WireHeader*>(bytes.data())->m_length) {
        size_t got = 0;
        if (socket.Receive(chunk, sizeof chunk, got, 2000) != net::IoResult::Ok) return false;
        bytes.append(chunk, got);
    }
    return true;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1 || size > (256u << 10)) return 0;
    static Peer* peer = new Peer;  // lives for the process
    peer->window.ends = 0;
    RecvSessionConfig config;
    config.handle = 3;
    config.message = EventMessage();
    config.settings.m_hNotifyWindow = HandleFromHwnd(peer->window.GetSafeHwnd());
    std::strcpy(config.settings.m_szAddress, "127.0.0.1");
    config.settings.m_wPort = peer->listener.Port();
    config.timeouts = {2000, 2000, 2000};

    std::string sent;
    if (data[0] & 1) sent = EncodeWireFrame(kWireLoginOk, 0, "login answer");
    sent.append(reinterpret_cast<const char*>(data + 1), size - 1);
    RecvSession session(config);
    session.Start();
    net::TcpSocket socket;
    FUZZ_CHECK(peer->listener.Accept(socket, 2000) == net::IoResult::Ok);
    FUZZ_CHECK(ReadLogin(socket));
    // The session may stop reading while the window is behind: the bytes go
    // from a thread of their own while this one serves the window.
    std::thread sender([&] {
        socket.SendAll(sent.data(), sent.size());
        socket.Shutdown();
    });
    const bool ended = guitask::WaitServingGui(
        [&] { return session.Status() == kRecvIdle && peer->window.ends > 0; }, std::chrono::seconds(5));
    sender.join();
    session.Stop();
    guitask::ServePendingGuiTasks();
    FUZZ_CHECK(ended);
    return 0;
}
