#include "tools/quoteserver/QuoteServer.h"

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstring>

#include "app/PacketRecords.h"
#include "comm/WireFrame.h"
#include "platform/ByteReader.h"

struct QuoteServer::Client {
    net::TcpSocket socket;
    std::mutex sendLock;
    std::thread thread;
    bool loggedIn = false;
    std::atomic<int> framesLeft{0};  // frames before a planned drop (0: none planned)
};

QuoteServer::QuoteServer(QuoteServerOptions options) : m_options(std::move(options)) {}

QuoteServer::~QuoteServer() { Stop(); }

uint16_t QuoteServer::Start(uint16_t port) {
    std::string error;
    if (!m_listener.Listen("127.0.0.1", port, error)) return 0;
    m_port = m_listener.Port();
    m_stop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return m_port;
}

void QuoteServer::Stop() {
    m_stop = true;
    if (m_acceptThread.joinable()) m_acceptThread.join();
    m_listener.Close();
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> g(m_lock);
        clients.swap(m_clients);
    }
    for (auto& c : clients) {
        c->socket.Shutdown();
        if (c->thread.joinable()) c->thread.join();
    }
}

void QuoteServer::AcceptLoop() {
    while (!m_stop) {
        net::TcpSocket socket;
        if (m_listener.Accept(socket, 50) != net::IoResult::Ok) continue;
        auto client = std::make_shared<Client>();
        client->socket = std::move(socket);
        std::lock_guard<std::mutex> g(m_lock);
        m_clients.push_back(client);
        client->thread = std::thread([this, client] { ClientLoop(client); });
    }
}

void QuoteServer::ClientLoop(const std::shared_ptr<Client>& client) {
    WireDecoder decoder;
    std::string chunk(64 * 1024, '\0');
    while (!m_stop) {
        size_t got = 0;
        const net::IoResult io = client->socket.Receive(chunk.data(), chunk.size(), got, 50);
        if (io == net::IoResult::Timeout) continue;
        if (io != net::IoResult::Ok) break;
        decoder.Feed(chunk.data(), got);
        WireFrame frame;
        WireDecoder::Result r;
        bool keep = true;
        while (keep && (r = decoder.Next(frame)) == WireDecoder::Result::Frame) {
            keep = HandleFrame(*client, frame.kind, frame.payload);
            if (keep && client->framesLeft > 0 && --client->framesLeft == 0) keep = false;
        }
        if (!keep || r == WireDecoder::Result::BadMagic || r == WireDecoder::Result::TooLong) break;
    }
    {
        std::lock_guard<std::mutex> g(client->sendLock);
        client->socket.Shutdown();
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        client->loggedIn = false;
    }
    Notify();
}

bool QuoteServer::HandleFrame(Client& client, uint16_t kind, const std::string& payload) {
    switch (kind) {
    case kWireLogin: {
        ++m_logins;
        Notify();
        if (m_ignoreLogin) return true;
        std::string refusal;
        bool final = false;
        {
            std::lock_guard<std::mutex> g(m_lock);
            refusal = m_refusal;
            final = m_refusalFinal;
        }
        if (!refusal.empty()) return SendFrame(client, kWireLoginFail, final ? kWireFinal : 0, refusal);
        LoginAnswerFields fields = m_options.login;
        ByteReader reader(payload);
        const auto login = reader.Read<WireLogin>();
        if (reader.Ok() && login.m_wServerType) fields.serverType = login.m_wServerType;
        if (!SendFrame(client, kWireLoginOk, 0, BuildLoginAnswer(fields))) return false;
        std::lock_guard<std::mutex> g(m_lock);
        client.loggedIn = true;
        return true;
    }
    case kWirePing:
        ++m_pings;
        Notify();
        return m_ignorePing || SendFrame(client, kWirePong, 0, {});
    case kWireData: {
        RecordedRequest recorded;
        ByteReader reader(payload);
        recorded.type = reader.U16();
        recorded.index = reader.U8();
        reader.Skip(1);
        recorded.key = reader.U32();
        recorded.bytes = payload;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_requests.push_back(recorded);
        }
        Notify();
        return SendAnswer(client, Answer(payload));
    }
    case kWireBye: return false;
    default: return true;
    }
}

std::string QuoteServer::Answer(const std::string& request) {
    ByteReader reader(request);
    const auto head = reader.Read<RequestHeader>();
    if (!reader.Ok()) return {};
    switch (head.m_wType) {
    case 257: return BuildMarketPackage(head, m_options.markets);
    case 259: return BuildAccountAnswer(head, m_options.accountUser, m_options.accountDays);
    case 0x0A10: {
        std::vector<StockCode> codes;
        // Codes that the request claims but does not carry are not answered.
        for (int i = 0; i < head.m_nCount && reader.CanRead(sizeof(StockCode)); ++i)
            codes.push_back(reader.Read<StockCode>());
        const bool lie = m_fault == NextFault::CountBeyondRecords;
        if (lie) m_fault = NextFault::None;
        return BuildRealtimeAnswer(head, codes, lie ? 30000 : 0);
    }
    default: {
        const RequestHeader answer = AnswerHeadFor(head, head.m_wType);
        return std::string(reinterpret_cast<const char*>(&answer), sizeof answer);
    }
    }
}

bool QuoteServer::SendAnswer(Client& client, std::string answer) {
    if (answer.empty()) return true;
    if (const int delay = m_delayMs; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    bool wrap = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_answers;
        wrap = m_options.compressEvery > 0 && m_answers % m_options.compressEvery == 0;
    }
    const NextFault fault = m_fault;
    if (fault == NextFault::CorruptZlib || fault == NextFault::LyingUnpacked) {
        m_fault = NextFault::None;
        answer = WrapCompressed(answer, fault == NextFault::LyingUnpacked ? 0x7FFFFFFF : 0);
        if (fault == NextFault::CorruptZlib)
            for (size_t i = 14; i < 20 && i < answer.size(); ++i) answer[i] = static_cast<char>(answer[i] ^ 0x5A);
    } else if (wrap) {
        answer = WrapCompressed(answer);
    }
    return SendFrame(client, kWireData, 0, answer);
}

bool QuoteServer::SendFrame(Client& client, uint16_t kind, uint16_t flags, const std::string& payload) {
    std::string frame = EncodeWireFrame(kind, flags, payload);
    NextFault fault = m_fault;
    const bool applies = fault == NextFault::BadMagic || fault == NextFault::OverCapLength ||
                         fault == NextFault::UnknownKind || fault == NextFault::TruncateAndClose;
    if (applies && kind == kWireData) {
        m_fault = NextFault::None;
    } else {
        fault = NextFault::None;
    }
    std::lock_guard<std::mutex> g(client.sendLock);
    switch (fault) {
    case NextFault::BadMagic: frame[0] = 'X'; break;
    case NextFault::OverCapLength: {
        const uint32_t claim = 0xFFFFFFF0u;
        std::memcpy(frame.data() + 8, &claim, sizeof claim);
        frame.resize(sizeof(WireHeader));
        break;
    }
    case NextFault::UnknownKind: {
        const std::string odd = EncodeWireFrame(99, 0, "????");
        if (!client.socket.SendAll(odd.data(), odd.size())) return false;
        break;
    }
    case NextFault::TruncateAndClose:
        client.socket.SendAll(frame.data(), frame.size() / 2);
        client.socket.Shutdown();
        return false;
    default: break;
    }
    return client.socket.SendAll(frame.data(), frame.size());
}

void QuoteServer::DropNow() {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& c : m_clients) {
        std::lock_guard<std::mutex> s(c->sendLock);
        c->socket.Shutdown();
    }
}

void QuoteServer::DropAfterFrames(int frames) {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& c : m_clients) c->framesLeft = frames;
}

void QuoteServer::SetRefusal(const std::string& text, bool final) {
    std::lock_guard<std::mutex> g(m_lock);
    m_refusal = text;
    m_refusalFinal = final;
}

int QuoteServer::Push(const std::string& packet) {
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& c : m_clients)
            if (c->loggedIn) clients.push_back(c);
    }
    int reached = 0;
    for (auto& c : clients) reached += SendAnswer(*c, packet) ? 1 : 0;
    return reached;
}

std::vector<RecordedRequest> QuoteServer::Requests() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
}

int QuoteServer::ClientCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (auto& c : m_clients) n += c->loggedIn ? 1 : 0;
    return n;
}

void QuoteServer::Notify() {
    std::lock_guard<std::mutex> g(m_lock);
    m_changed.notify_all();
}

bool QuoteServer::WaitFor(const std::function<bool()>& pred, int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pred()) return true;
        std::unique_lock<std::mutex> g(m_lock);
        if (m_changed.wait_until(g, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= until)
            return pred();
    }
}
