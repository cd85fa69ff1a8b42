/*
 * Plays the quote server on the loopback address: it accepts links, decodes their frames, answers
 * requests and pushes changes. Each link has its own thread, in which a data frame passes through
 * HandleFrame, Answers, AnswerOne, SendAnswer and SendFrame; a further thread moves the simulated
 * market and pushes what changed. m_lock guards the client list, the subscriptions and the
 * recorded requests, a client's sendLock keeps its frames whole, and the store's lock covers the
 * simulator. SendAnswer takes m_lock itself, so it must not be called with that lock held.
 */
#include "tools/quoteserver/QuoteServer.h"
#include "tools/quoteserver/InfoServiceFixtures.h"

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "app/PacketRecords.h"
#include "comm/WireFrame.h"
#include "data/DownloadProtocol.h"
#include "platform/ByteReader.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/HostileMix.h"
#include "tools/quoteserver/MarketSimulator.h"
#include "tools/quoteserver/PanelStatistics.h"
#include "tools/quoteserver/RankingAnswers.h"
#include "tools/quoteserver/PastDayTrend.h"
#include "tools/quoteserver/PublishedItems.h"

// One link, held through shared_ptr by the server's list, by its own thread and by pushes under
// way, so it outlives whichever of them ends first.
struct QuoteServer::Client {
    net::TcpSocket socket;
    // The link's own thread and pushes from other threads write to the same socket; the lock keeps
    // their frames from mixing.
    std::mutex sendLock;
    std::thread thread;
    // Set while sendLock is held, as its login answer goes out (see HandleFrame).
    std::atomic<bool> loggedIn{false};
    std::atomic<int> framesLeft{0};  // frames before a planned drop (0: none planned)
    // The codes pushed to it, under the server's lock: those of its code
    // lists (0x0A01), pushed as 0x0A01 answers, and those of its push
    // requests (0x0A03), pushed as 0x0A03 answers (the alarm list and the
    // ticker take only those), and those of the status bar's index list
    // (0x0A02), pushed as its index answers.
    std::vector<StockCode> subscribed[3];
    // It asked for the large-order table (0x0901): large trades are pushed
    // to it from then on.
    std::atomic<bool> largeOrders{false};
};

namespace {
constexpr uint16_t kMultiPacket = 0x8FFE;
// Day trend of a given day, and the same for the lead indexes with their lead line.
constexpr uint16_t kDayTrend = 0x0304;
constexpr uint16_t kLeadDayTrend = 0x0309;
constexpr int kMaxSubscribed = 20000;
// The position here is the index into Client::subscribed; Subscribe and PushLoop both depend on
// that.
constexpr uint16_t kPushTypes[3] = {0x0A01, 0x0A03, 0x0A02};
constexpr int kTickerList = 2;
// The 4-byte block a side connection sends after each batch.
constexpr uint16_t kBatchEndMarker = 0x1905;
constexpr size_t kBatchEndMarkerSize = 4;
// The large-order table's request, and the push of large trades: type and
// key 0x0A01, the count at 16, 20-byte records after the 18-byte head.
constexpr uint16_t kLargeOrderRequest = 0x0901;
constexpr uint16_t kLargeOrderPush = 0x0A01;
constexpr size_t kLargeOrderPushHead = 18;
constexpr size_t kLargeOrderPushCount = 16;
constexpr size_t kLargeOrderRecord = 20;
constexpr size_t kMaxLargeOrdersPushed = 1000;

// One push of the large trades (at most kMaxLargeOrdersPushed, the newest).
std::string BuildLargeOrderPush(const std::vector<quoteserver::LargeTrade>& trades) {
    // The older trades are skipped: of 1200 trades, first is 200 and the last 1000 go out. That
    // cap also keeps the count within 16 bits.
    const size_t first = trades.size() > kMaxLargeOrdersPushed ? trades.size() - kMaxLargeOrdersPushed : 0;
    const size_t count = trades.size() - first;
    std::string push(kLargeOrderPushHead + count * kLargeOrderRecord, '\0');
    const uint32_t key = kLargeOrderPush;
    const auto count16 = static_cast<int16_t>(count);
    std::memcpy(push.data(), &kLargeOrderPush, sizeof kLargeOrderPush);
    std::memcpy(push.data() + 4, &key, sizeof key);
    std::memcpy(push.data() + kLargeOrderPushCount, &count16, sizeof count16);
    char* record = push.data() + kLargeOrderPushHead;
    for (size_t i = first; i < trades.size(); ++i, record += kLargeOrderRecord) {
        const quoteserver::LargeTrade& trade = trades[i];
        // Fields are copied to fixed offsets in the zeroed record, so bytes that no field covers
        // go out as 0.
        std::memcpy(record, &trade.code, sizeof trade.code);
        std::memcpy(record + 10, &trade.minute, sizeof trade.minute);
        std::memcpy(record + 12, &trade.price, sizeof trade.price);
        std::memcpy(record + 16, &trade.shares, sizeof trade.shares);
    }
    return push;
}
}  // namespace

QuoteServer::QuoteServer(QuoteServerOptions options) : m_options(std::move(options)) {
    if (m_options.fromStore) {
        m_store = std::make_unique<quoteserver::StoreAnswerer>();
        // With a store the market flags come from the folder and replace those given in the
        // options.
        m_options.login.flags = quoteserver::FolderMarketMask();
    }
    // Seed 0 leaves m_hostile empty, and SendAnswer then sends each answer unaltered by it.
    if (m_options.hostileSeed != 0)
        m_hostile = std::make_unique<quoteserver::HostileMix>(m_options.hostileSeed, m_options.hostilePercent,
                                                               m_options.hostileOnly);
}

// The threads use this object, so they have to be joined before its members go.
QuoteServer::~QuoteServer() { Stop(); }

uint16_t QuoteServer::Start(uint16_t port) {
    std::string error;
    if (!m_listener.Listen("127.0.0.1", port, error)) return 0;
    m_port = m_listener.Port();
    // Cleared before the threads start, since their loops end as soon as they see it set. This
    // also lets a stopped server start again.
    m_stop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    // Pushes need both the store, which builds the answers, and the simulator, which says what
    // moved.
    if (m_store && m_options.simulator) m_pushThread = std::thread([this] { PushLoop(); });
    return m_port;
}

void QuoteServer::Stop() {
    m_stop = true;
    // The accept thread ends first, so no client can join the list after it is swapped out below.
    // A second Stop finds nothing to join and no clients.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    if (m_pushThread.joinable()) m_pushThread.join();
    m_listener.Close();
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The clients are taken out under the lock but joined without it: a client thread takes
        // m_lock on its way out, and joining with the lock held would wait forever.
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
        // The 50 ms limit lets the loop notice m_stop while nobody connects.
        if (m_listener.Accept(socket, 50) != net::IoResult::Ok) continue;
        auto client = std::make_shared<Client>();
        client->socket = std::move(socket);
        std::lock_guard<std::mutex> g(m_lock);
        m_clients.push_back(client);
        // The thread's own copy of the pointer keeps the client alive until its loop has ended.
        client->thread = std::thread([this, client] { ClientLoop(client); });
    }
}

void QuoteServer::PushLoop() {
    const double speed = std::max(m_options.speed, 0.0);
    // Speed 1 gives a round each 1000 ms and speed 5 one each 200 ms; speed 40 would give 25 ms
    // and is held at 50, speed 0.5 would give 2000 ms and is held at 1000. At speed 0 the rounds
    // go on at 200 ms while the target second stays put.
    const int periodMs = speed > 0 ? std::clamp(static_cast<int>(1000.0 / speed), 50, 1000) : 200;
    const auto start = std::chrono::steady_clock::now();
    int startSecond;
    {
        std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
        startSecond = m_options.simulator->Second();
    }
    auto next = start;
    while (!m_stop) {
        // The next time is counted from the last planned one, not from now, so the time a round
        // takes does not add up to a drift. The wait goes in 10 ms steps so that Stop is not held
        // up by a long period.
        next += std::chrono::milliseconds(periodMs);
        while (!m_stop && std::chrono::steady_clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_stop) break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The target comes from the whole time elapsed, so a late round catches up by itself: 2500
        // ms at speed 4 is 10 seconds past the start, however many rounds were run.
        const int target = startSecond + static_cast<int>(static_cast<double>(elapsed.count()) * speed / 1000.0);
        std::vector<StockCode> moved;
        std::vector<quoteserver::LargeTrade> large;
        {
            // The store's lock is held just while the market moves and its changes are taken; no
            // socket is written under it.
            std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
            moved = m_options.simulator->AdvanceTo(target);
            large = m_options.simulator->TakeLargeTrades();
        }
        if (!large.empty()) PushLargeOrders(large);
        if (moved.empty()) continue;
        std::unordered_set<std::string> movedKeys;
        // Codes are compared by their raw bytes, here as strings so that they can be hashed.
        for (const StockCode& code : moved) movedKeys.emplace(reinterpret_cast<const char*>(&code), sizeof code);
        struct Target {
            std::shared_ptr<Client> client;
            uint16_t type;
            std::vector<StockCode> codes;
        };
        // Who gets what is settled under m_lock and sent after it is released, because SendAnswer
        // takes the same non-recursive mutex.
        std::vector<Target> targets;
        {
            std::lock_guard<std::mutex> g(m_lock);
            for (auto& c : m_clients) {
                if (!c->loggedIn) continue;
                // A code that stands in two of a client's lists is pushed once for each, under
                // that list's type.
                for (int list = 0; list < 3; ++list) {
                    std::vector<StockCode> codes;
                    for (const StockCode& code : c->subscribed[list])
                        if (movedKeys.count(std::string(reinterpret_cast<const char*>(&code), sizeof code)))
                            codes.push_back(code);
                    if (!codes.empty()) targets.push_back({c, kPushTypes[list], std::move(codes)});
                }
            }
        }
        for (auto& [client, type, codes] : targets) {
            // A push answers no request, so its head carries the type and zeros elsewhere.
            RequestHeader head{};
            head.m_wType = type;
            std::string push = WithCountFault(type == kPushTypes[kTickerList] ? m_store->Tickers(head, codes)
                                                                              : m_store->Quotes(head, codes));
            // An empty answer is skipped here, because SendAnswer reports success for it and it
            // would count as a push.
            if (!push.empty() && SendAnswer(*client, std::move(push))) ++m_pushes;
        }
        if (!targets.empty()) Notify();
    }
}

void QuoteServer::PushLargeOrders(const std::vector<quoteserver::LargeTrade>& trades) {
    std::vector<std::shared_ptr<Client>> targets;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& c : m_clients)
            if (c->loggedIn && c->largeOrders) targets.push_back(c);
    }
    if (targets.empty()) return;
    // The packet is the same for all receivers and is built once, after it is known that somebody
    // wants it.
    const std::string push = BuildLargeOrderPush(trades);
    for (auto& client : targets)
        if (SendAnswer(*client, push)) ++m_pushes;
    Notify();
}

void QuoteServer::FlushRequestStocks(const std::string& request) {
    if (!m_options.simulator) return;
    std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
    // Per-stock requests carry their code in the head (8), at the body's
    // start (20) or in a bar request's body (32).
    for (const size_t at : {size_t{8}, size_t{20}, size_t{32}}) {
        if (request.size() < at + sizeof(StockCode)) break;
        StockCode code;
        std::memcpy(&code, request.data() + at, sizeof code);
        m_options.simulator->Flush(code);
    }
}

void QuoteServer::ClientLoop(const std::shared_ptr<Client>& client) {
    // Keeps the bytes of an unfinished frame between reads; one read can hold part of a frame or
    // several.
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
            // After DropAfterFrames(2) the second frame is still handled and answered, then the
            // link ends. The counter at 0 means no drop is planned.
            if (keep && client->framesLeft > 0 && --client->framesLeft == 0) keep = false;
        }
        // After a bad magic or an excessive length the start of the next frame is unknown, so the
        // link is given up.
        if (!keep || r == WireDecoder::Result::BadMagic || r == WireDecoder::Result::TooLong) break;
    }
    {
        // Waits for a frame that another thread is sending, so that the shutdown does not cut it.
        std::lock_guard<std::mutex> g(client->sendLock);
        client->socket.Shutdown();
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The client stays in m_clients until Stop; with the flag cleared, pushes and ClientCount
        // pass over it.
        client->loggedIn = false;
    }
    if (m_options.trace) std::fprintf(stderr, "link ended\n");
    Notify();
}

// False ends the link, true waits for the next frame.
bool QuoteServer::HandleFrame(Client& client, uint16_t kind, const std::string& payload) {
    switch (kind) {
    case kWireLogin: {
        if (m_options.trace) std::fprintf(stderr, "login\n");
        // Counted before the outcome is decided, so ignored and refused logins count as well.
        ++m_logins;
        Notify();
        if (m_ignoreLogin) return true;
        std::string refusal;
        bool final = false;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // Text and flag are copied under one lock, so they belong to the same SetRefusal call.
            refusal = m_refusal;
            final = m_refusalFinal;
        }
        if (!refusal.empty()) return SendFrame(client, kWireLoginFail, final ? kWireFinal : 0, refusal);
        LoginAnswerFields fields = m_options.login;
        ByteReader reader(payload);
        const auto login = reader.Read<WireLogin>();
        // The type the client asked for replaces the configured one; a payload too short for the
        // login record, or type 0, keeps the configured one.
        if (reader.Ok() && login.m_wServerType) fields.serverType = login.m_wServerType;
        {
            // Logged in as the answer goes out, under the client's send lock:
            // a push that waits for the client to see its login reaches it,
            // and none goes out before the answer.
            const std::string answer = EncodeWireFrame(kWireLoginOk, 0, BuildLoginAnswer(fields));
            std::lock_guard<std::mutex> g(client.sendLock);
            client.loggedIn = true;
            if (!client.socket.SendAll(answer.data(), answer.size())) {
                client.loggedIn = false;
                return false;
            }
        }
        if (m_options.userServerLogin) {
            if (m_options.trace) std::fprintf(stderr, "user-server login\n");
            return SendAnswer(client, BuildUserServerLoginAnswer(fields));
        }
        return true;
    }
    case kWirePing:
        // A ping counts even when it is ignored, and ignoring it keeps the link open.
        ++m_pings;
        Notify();
        return m_ignorePing || SendFrame(client, kWirePong, 0, {});
    case kWireData: {
        if (m_options.trace && payload.size() >= sizeof(RequestHeader)) {
            RequestHeader head;
            std::memcpy(&head, payload.data(), sizeof head);
            std::fprintf(stderr, "request 0x%04X count %d, %zu bytes\n", head.m_wType, head.m_nCount, payload.size());
        }
        RecordedRequest recorded;
        ByteReader reader(payload);
        recorded.type = reader.U16();
        recorded.index = reader.U8();
        reader.Skip(1);
        recorded.key = reader.U32();
        recorded.bytes = payload;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // Recorded before it is answered, so a request that gets no answer can be found in
            // Requests() too. A packed request is recorded once, as it came.
            m_requests.push_back(recorded);
        }
        Notify();
        for (std::string& answer : Answers(client, payload))
            if (!SendAnswer(client, std::move(answer))) return false;
        return true;
    }
    case kWireBye: return false;
    // Frames of an unknown kind are skipped and the link goes on.
    default: return true;
    }
}

std::vector<std::string> QuoteServer::Answers(Client& client, const std::string& request) {
    // A side connection's end of batch comes back as it went.
    if (request.size() == kBatchEndMarkerSize && static_cast<uint8_t>(request[0]) == (kBatchEndMarker & 0xFF) &&
        static_cast<uint8_t>(request[1]) == (kBatchEndMarker >> 8)) {
        if (m_options.trace) std::fprintf(stderr, "batch end echoed\n");
        return {request};
    }
    ByteReader reader(request);
    const auto head = reader.Read<RequestHeader>();
    if (!reader.Ok()) return {};
    if (head.m_wType != kMultiPacket) return AnswerOne(client, request);
    // Inner lengths follow the count; a block whose lengths do not fit is
    // not answered at all.
    const int count = head.m_nCount;
    ByteReader lengths(request);
    lengths.Skip(18);
    std::vector<size_t> sizes;
    // Two parts of 40 and 28 bytes have their lengths at 18 and 20 and their data from 22, and
    // need 22 + 68 = 90 bytes in all.
    size_t total = 18 + 2 * static_cast<size_t>(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        const int16_t inner = lengths.I16();
        // Checked before the cast to size_t, which would turn a negative length into a huge one.
        if (!lengths.Ok() || inner <= 0) return {};
        sizes.push_back(static_cast<size_t>(inner));
        total += static_cast<size_t>(inner);
    }
    // The whole block is checked before the first part is cut out, so a part's substr below stays
    // in range. Bytes left over after the last part are ignored.
    if (count <= 0 || total > request.size()) return {};
    std::vector<std::string> answers;
    size_t at = 18 + 2 * static_cast<size_t>(count);
    for (const size_t size : sizes) {
        if (m_options.trace && size >= 2)
            std::fprintf(stderr, "  part 0x%04X, %zu bytes\n",
                         static_cast<uint8_t>(request[at]) | static_cast<uint8_t>(request[at + 1]) << 8, size);
        // Each part goes to AnswerOne, not back to this method, so a packed block inside a packed
        // block is not unpacked. The answers leave as separate frames, in the order of the parts.
        for (std::string& a : AnswerOne(client, request.substr(at, size))) answers.push_back(std::move(a));
        at += size;
    }
    return answers;
}

bool QuoteServer::TakeFault(NextFault fault) {
    NextFault pending = fault;
    // The exchange makes a fault strike once: if two threads try for it, one gets true and the
    // other finds None.
    if (fault == NextFault::None || !m_fault.compare_exchange_strong(pending, NextFault::None)) return false;
    // Indexed by the fault's number, so the names have to follow the order of the NextFault
    // values.
    static const char* const kNames[] = {"none",     "bad-magic",    "over-cap",   "unknown-kind",
                                         "truncate", "corrupt-zlib", "lying-size", "count-30000"};
    if (m_options.trace) std::fprintf(stderr, "fault %s applied\n", kNames[static_cast<int>(fault)]);
    return true;
}

std::string QuoteServer::WithCountFault(std::string answer) {
    // The length is tested first, so an answer without a full head does not use up the fault.
    if (answer.size() < sizeof(RequestHeader) || !TakeFault(NextFault::CountBeyondRecords)) return answer;
    const int16_t claim = 30000;
    // The claim replaces just the count at 16; the records behind it stay as they are.
    std::memcpy(answer.data() + 16, &claim, sizeof claim);
    return answer;
}

void QuoteServer::Subscribe(Client& client, const RequestHeader& head, ByteReader& reader) {
    std::lock_guard<std::mutex> g(m_lock);
    // Types other than 0x0A03 and 0x0A02, so 0x0A01 and 0x0A10, go to list 0.
    const int list = head.m_wType == kPushTypes[1] ? 1 : head.m_wType == kPushTypes[kTickerList] ? kTickerList : 0;
    std::vector<StockCode>& subscribed = client.subscribed[list];
    // The head's count is a claim: reading stops where the codes end, even when it names more.
    for (int i = 0; i < head.m_nCount && reader.CanRead(sizeof(StockCode)); ++i) {
        const auto code = reader.Read<StockCode>();
        if (static_cast<int>(subscribed.size()) >= kMaxSubscribed) break;
        // A repeated code is kept once, so it is not pushed twice in one packet. Codes are added
        // and never taken out; a new list extends the old one.
        const bool known = std::any_of(subscribed.begin(), subscribed.end(), [&](const StockCode& c) {
            return std::memcmp(&c, &code, sizeof c) == 0;
        });
        if (!known) subscribed.push_back(code);
    }
}

// Tries the answerers from the most particular to the most general. A case that returns settles
// the request; one that breaks leaves it to the store, and if that has nothing either, the bare
// head at the end goes out.
std::vector<std::string> QuoteServer::AnswerOne(Client& client, const std::string& request) {
    ByteReader reader(request);
    const auto head = reader.Read<RequestHeader>();
    if (!reader.Ok()) return {};
    // The publishing window's submissions and its own tree requests. The
    // terminal takes nothing from its information link, so the reply to a
    // submission goes out on every link, the quote link among them.
    if (head.m_wType == 0x0C06) {
        const std::string reply = m_published.Submit(request);
        if (m_options.trace) {
            // The body as it came (GBK), on one line.
            std::string body = m_published.LastBody();
            std::replace(body.begin(), body.end(), '\r', ' ');
            std::replace(body.begin(), body.end(), '\n', ' ');
            std::fprintf(stderr, "submission %s%s%s\n", reply.empty() ? "refused" : "kept", reply.empty() ? "" : ": ",
                         reply.empty() ? "" : body.c_str());
        }
        if (!reply.empty()) {
            // Push reaches the sender's link as well when it is logged in, so returning the reply
            // here would send it twice. A refused submission is not settled here and goes on to
            // the general answers below.
            Push(reply);
            return {};
        }
    }
    // Asked before the store, which answers the tree requests of other windows; an empty result
    // means the request is not for the publishing window or names nothing kept.
    if (std::string answer = m_published.Answer(request); !answer.empty()) {
        if (m_options.trace) std::fprintf(stderr, "publishing answer 0x%04X, %zu bytes\n", head.m_wType, answer.size());
        return {answer};
    }
    switch (head.m_wType) {
    case 257:
        if (m_store) return {quoteserver::BuildFolderMarketPackage(request)};
        return {BuildMarketPackage(head, m_options.markets)};
    case 259: return {BuildAccountAnswer(head, m_options.accountUser, m_options.accountDays)};
    case kDownloadType:
        if (m_store) return quoteserver::AnswerFolderDownload(request);
        break;
    case 0x0C0A: {
        // A fixture goes first if there is one. Otherwise the service list is answered, and its
        // builder is told whether the request's stamp equals the list's.
        if (std::string fixture = BuildInfoServiceFixture(head, request); !fixture.empty()) return {fixture};
        const InfoServiceList& list = m_options.infoServices;
        return {BuildServiceListAnswer(head, list, ServiceRequestStamp(request) == list.stamp)};
    }
    case 0x0A01:
    case 0x0A02:
    case 0x0A03:
        if (!m_store) break;
        {
            // Code lists: the codes are pushed from now on; the real-time
            // request and the index list are answered at once as well.
            ByteReader codeReader = reader;
            Subscribe(client, head, codeReader);
            // These codes get no answer now; they are served by the pushes that follow when they
            // move.
            if (head.m_wType == 0x0A03) return {};
            std::vector<StockCode> codes;
            for (int i = 0; i < head.m_nCount && reader.CanRead(sizeof(StockCode)); ++i)
                codes.push_back(reader.Read<StockCode>());
            if (head.m_wType == 0x0A02) return {m_store->Tickers(head, codes)};
            return {WithCountFault(m_store->Quotes(head, codes))};
        }
    case 0x0A10: {
        if (m_store) {
            // Compact records are a futures answer; stocks are pushed.
            Subscribe(client, head, reader);
            return {};
        }
        std::vector<StockCode> codes;
        // Codes that the request claims but does not carry are not answered.
        for (int i = 0; i < head.m_nCount && reader.CanRead(sizeof(StockCode)); ++i)
            codes.push_back(reader.Read<StockCode>());
        const bool lie = TakeFault(NextFault::CountBeyondRecords);
        return {BuildRealtimeAnswer(head, codes, lie ? 30000 : 0)};
    }
    case kLeadDayTrend:
        if (m_store) return AnswerLeadDayTrend(request);
        break;
    case quoteserver::kPriceStatisticsType:
    case quoteserver::kHkStatisticsType:
    case quoteserver::kBrokerQueueType:
    case quoteserver::kDayStatisticsType:
    case quoteserver::kPriceLimitsType:
        // An empty answer does not end the request: it breaks out and falls to the store below.
        // The cases after this one work alike.
        if (m_store)
            if (std::string answer = AnswerPanelStatistics(head, request); !answer.empty()) return {answer};
        break;
    case quoteserver::kBrokerSeatsType:
        if (m_store)
            if (std::string answer = quoteserver::AnswerBrokerSeats(request); !answer.empty()) return {answer};
        break;
    case quoteserver::kComprehensiveRankingType:
    case quoteserver::kMarketRankingType:
    case quoteserver::kBlockRankingType:
        if (m_store)
            if (std::string answer = AnswerRanking(head.m_wType, request); !answer.empty()) return {answer};
        break;
    case quoteserver::kConditionStocksType:
        if (m_store) return {quoteserver::AnswerConditionStocks(request)};
        break;
    case quoteserver::kSelectionTextType:
        if (m_store)
            if (std::string lines = quoteserver::AnswerSelectionText(request); !lines.empty()) return {lines};
        break;
    case quoteserver::kAttachmentType:
        if (m_store) {
            // The store is asked as if for content; the answers then get the attachment type back,
            // since the request went out under that one.
            std::vector<std::string> answers = m_store->Answer(quoteserver::AsContentRequest(request));
            for (std::string& answer : answers)
                if (answer.size() >= sizeof head) std::memcpy(answer.data(), &head.m_wType, sizeof head.m_wType);
            if (!answers.empty()) return answers;
        }
        break;
    case quoteserver::kConfigFileType:
        if (m_store)
            if (std::string file = quoteserver::AnswerConfigFile(request); !file.empty()) return {file};
        break;
    case kLargeOrderRequest:
        // The flag is set and the request goes on to the store, which is left to answer the table
        // itself.
        client.largeOrders = true;
        break;
    default: break;
    }
    if (m_store) {
        // Today's live day goes first, then a stored day by its date. With neither, the store gets
        // the request like any other.
        if (head.m_wType == kDayTrend) {
            if (std::string live = AnswerLiveDayTrend(request); !live.empty()) return {live};
            if (std::string past = quoteserver::BuildPastDayTrend(request); !past.empty()) return {past};
        }
        // Flush comes before the store is asked, here as in TradeCount and AnswerLeadDayTrend;
        // keep that order, or the answer is read before the simulator has flushed the stock.
        FlushRequestStocks(request);
        std::vector<std::string> answers = m_store->Answer(request);
        if (!answers.empty()) return answers;
    }
    const RequestHeader answer = AnswerHeadFor(head, head.m_wType);
    // A request that nothing above could answer gets a head without a body, under its own type.
    return {std::string(reinterpret_cast<const char*>(&answer), sizeof answer)};
}

// The statistics and broker queues of the panels beside a chart; a Hong
// Kong stock's statistics read its real-time record as the quote request
// answers it.
std::string QuoteServer::AnswerPanelStatistics(const RequestHeader& head, const std::string& request) {
    // These three are worked out from the request alone. The quote and the trade count are fetched
    // after them, for the two kinds that need them.
    if (head.m_wType == quoteserver::kPriceStatisticsType) return quoteserver::AnswerPriceStatistics(request);
    if (head.m_wType == quoteserver::kBrokerQueueType) return quoteserver::AnswerBrokerQueue(request);
    if (head.m_wType == quoteserver::kPriceLimitsType) return quoteserver::AnswerPriceLimits(request);
    // The copy keeps the key and the code of the request and changes just the type to that of a
    // quote request.
    RequestHeader quoteHead = head;
    quoteHead.m_wType = 0x0201;
    const std::string quote = m_store->Quotes(quoteHead, {head.m_code});
    const int32_t trades = TradeCount(head.m_code);
    if (head.m_wType == quoteserver::kDayStatisticsType) return quoteserver::AnswerDayStatistics(request, quote, trades);
    // What remains is the Hong Kong type, because AnswerOne passes in five types and the other
    // four have returned.
    return quoteserver::AnswerHkStatistics(request, quote, trades);
}

// The rankings, from the quotes in the store; the fast rankings read the
// moving market's minutes, or without one the stored minute trends.
std::string QuoteServer::AnswerRanking(uint16_t type, const std::string& request) {
    // Held for the whole ranking, so that the market does not move between two stocks being
    // compared. The mutex is recursive, so code called from here may take it again.
    std::lock_guard<std::recursive_mutex> guard(quoteserver::StoreLock());
    quoteserver::MinuteSource source = quoteserver::StoredMinutes();
    // With a simulator two of the source's functions are replaced. They capture a plain pointer,
    // which is enough as the source lives no longer than this call.
    if (quoteserver::MarketSimulator* simulator = m_options.simulator) {
        source.priceBefore = [simulator](const StockCode& code, int minutes) {
            return simulator->PriceMinutesBefore(code, minutes);
        };
        source.minutesTraded = [simulator](const StockCode& code) { return simulator->MinutesTraded(code); };
    }
    if (type == quoteserver::kComprehensiveRankingType) return quoteserver::AnswerComprehensiveRanking(request, source);
    if (type == quoteserver::kMarketRankingType) return quoteserver::AnswerMarketRanking(request, source);
    return quoteserver::AnswerBlockRanking(request, source);
}

// The day's trade count of a stock: its ticks as the store answers them.
int32_t QuoteServer::TradeCount(const StockCode& code) {
    RequestHeader head{};
    head.m_wType = 0x0601;
    head.m_code = code;
    head.m_nCount = 1;
    // Builds the request a client would send, a head with the code and one code behind it, so the
    // count comes from the store's usual answer.
    std::string request(reinterpret_cast<const char*>(&head), sizeof head);
    request.append(reinterpret_cast<const char*>(&code), sizeof code);
    FlushRequestStocks(request);
    for (const std::string& answer : m_store->Answer(request)) {
        // Answers too short to hold a count are passed over; the first that is long enough
        // decides, and a negative count becomes 0.
        if (answer.size() < sizeof head + 4) continue;
        int32_t count = 0;
        std::memcpy(&count, answer.data() + 16, sizeof count);
        return std::max(count, 0);
    }
    return 0;
}

// A lead index's day trend is the stored day trend under its own type: the
// store answers day trends of the other stocks only.
std::vector<std::string> QuoteServer::AnswerLeadDayTrend(const std::string& request) {
    if (std::string live = AnswerLiveDayTrend(request); !live.empty()) return {live};
    if (std::string past = quoteserver::BuildPastDayTrend(request); !past.empty()) return {past};
    // The live and past trends above keep the request's own type. For the store a copy is given
    // the ordinary type, and its answers get the lead type back below.
    std::string asDayTrend = request;
    const uint16_t dayTrend = kDayTrend;
    std::memcpy(asDayTrend.data(), &dayTrend, sizeof dayTrend);
    FlushRequestStocks(asDayTrend);
    std::vector<std::string> answers = m_store->Answer(asDayTrend);
    for (std::string& answer : answers) {
        if (answer.size() < sizeof(uint16_t)) continue;
        const uint16_t lead = kLeadDayTrend;
        std::memcpy(answer.data(), &lead, sizeof lead);
    }
    if (!answers.empty()) return answers;
    ByteReader reader(request);
    // Without any trend the head alone goes out, under the lead type.
    const RequestHeader answer = AnswerHeadFor(reader.Read<RequestHeader>(), kLeadDayTrend);
    return {std::string(reinterpret_cast<const char*>(&answer), sizeof answer)};
}

std::string QuoteServer::AnswerLiveDayTrend(const std::string& request) {
    // The code stands right after the head and the date 8 bytes further, so 12 bytes of body are
    // needed.
    if (!m_options.simulator || request.size() < sizeof(RequestHeader) + 12) return {};
    StockCode code;
    int32_t date = 0;
    std::memcpy(&code, request.data() + sizeof(RequestHeader), sizeof code);
    std::memcpy(&date, request.data() + sizeof(RequestHeader) + 8, sizeof date);
    quoteserver::LiveDay day;
    {
        std::lock_guard<std::recursive_mutex> guard(quoteserver::StoreLock());
        // The day is copied out under the lock, so the answer can be built without holding up the
        // market.
        if (!m_options.simulator->Today(code, day)) return {};
    }
    // Date 0 asks for today. Another day than the simulated one returns empty, and the callers
    // then try the stored minutes.
    if (date != 0 && date != day.date) return {};
    std::vector<quoteserver::DayTrendPoint> points;
    // The shorter of the two lists sets the number of points. The lead value is filled for an
    // index and stays 0 for a stock.
    for (size_t i = 0; i < day.prices.size() && i < day.volumes.size(); ++i)
        points.push_back({day.prices[i], day.volumes[i],
                          day.index ? static_cast<float>(quoteserver::LeadingChange(day.prices[i], day.prevClose)) : 0.0f});
    return quoteserver::BuildDayTrendAnswer(request, day.date, day.prevClose, day.body, points);
}

bool QuoteServer::SendHostile(Client& client, std::string answer) {
    // One answer can become several, or none; they are sent in the order given.
    quoteserver::HostileMix::Outcome outcome = m_hostile->Apply(std::move(answer));
    if (outcome.fault != quoteserver::HostileFault::None && m_options.trace)
        std::fprintf(stderr, "hostile %s\n", quoteserver::HostileFaultName(outcome.fault));
    for (size_t i = 0; i < outcome.answers.size(); ++i) {
        // The last answer of such an outcome is cut in half and the link shut down, so the client
        // sees a frame that never completes. The result is false even if the bytes went out, which
        // ends the client's loop.
        if (outcome.closeMidway && i + 1 == outcome.answers.size()) {
            const std::string frame = EncodeWireFrame(kWireData, 0, outcome.answers[i]);
            std::lock_guard<std::mutex> g(client.sendLock);
            client.socket.SendAll(frame.data(), frame.size() / 2);
            client.socket.Shutdown();
            return false;
        }
        // The last argument marks the answer as already treated; without it SendAnswer would hand
        // it back here and the two would call each other without end.
        if (!SendAnswer(client, std::move(outcome.answers[i]), true)) return false;
    }
    return true;
}

bool QuoteServer::SendAnswer(Client& client, std::string answer, bool plain) {
    // Nothing to send counts as success, so a handler without an answer does not end the link.
    if (answer.empty()) return true;
    if (m_hostile && !plain) return SendHostile(client, std::move(answer));
    // The wait comes before any lock is taken, so it delays the calling thread and does not block
    // the others through a lock.
    if (const int delay = m_delayMs; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    bool wrap = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_answers;
        // The count runs over all links together: with compressEvery 3 the 3rd, 6th and 9th
        // answers of the server are wrapped, whoever gets them.
        wrap = m_options.compressEvery > 0 && m_answers % m_options.compressEvery == 0;
    }
    const NextFault fault = m_fault;
    // TakeFault is called just for the two faults that act on the packed answer. The others stay
    // pending for SendFrame or WithCountFault.
    if ((fault == NextFault::CorruptZlib || fault == NextFault::LyingUnpacked) && TakeFault(fault)) {
        answer = WrapCompressed(answer, fault == NextFault::LyingUnpacked ? 0x7FFFFFFF : 0);
        // The bytes from 14 to 19 are altered after packing; the size test stops the loop at the
        // end of a short answer.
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
    // TakeFault stands last because it clears the fault: login answers and pongs go out unaltered
    // and leave it pending for the next data frame.
    if (!applies || kind != kWireData || !TakeFault(fault)) fault = NextFault::None;
    std::lock_guard<std::mutex> g(client.sendLock);
    switch (fault) {
    case NextFault::BadMagic: frame[0] = 'X'; break;
    case NextFault::OverCapLength: {
        const uint32_t claim = 0xFFFFFFF0u;
        // The length field at 8 claims far more than follows, and the frame is cut to its header
        // so that no payload goes out behind it.
        std::memcpy(frame.data() + 8, &claim, sizeof claim);
        frame.resize(sizeof(WireHeader));
        break;
    }
    case NextFault::UnknownKind: {
        // The odd frame goes ahead of the real one under the same lock, so the real one follows
        // directly and shows whether the client skipped the unknown kind.
        const std::string odd = EncodeWireFrame(99, 0, "????");
        if (!client.socket.SendAll(odd.data(), odd.size())) return false;
        break;
    }
    case NextFault::TruncateAndClose:
        // Half of the frame goes out before the shutdown; false then ends the link's thread when
        // it was the sender.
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
        // sendLock is taken inside m_lock here. Elsewhere m_lock is not taken while a sendLock is
        // held, and it must stay so, or the two orders could deadlock.
        std::lock_guard<std::mutex> s(c->sendLock);
        c->socket.Shutdown();
    }
}

void QuoteServer::DropAfterFrames(int frames) {
    std::lock_guard<std::mutex> g(m_lock);
    // Applies to the links there are now; one accepted later starts with 0 and is not dropped.
    for (auto& c : m_clients) c->framesLeft = frames;
}

void QuoteServer::SetRefusal(const std::string& text, bool final) {
    std::lock_guard<std::mutex> g(m_lock);
    // An empty text lets logins through again, as HandleFrame refuses only when there is one.
    m_refusal = text;
    m_refusalFinal = final;
}

int QuoteServer::Push(const std::string& packet) {
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The links are copied out so that sending runs without m_lock; those that have not logged
        // in are left out.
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
    // Ended links are still in the list, so the flag is counted and not the list's length.
    for (auto& c : m_clients) n += c->loggedIn ? 1 : 0;
    return n;
}

void QuoteServer::Notify() {
    // Must not be called with m_lock held, since the mutex is not recursive; callers leave their
    // locked block first.
    std::lock_guard<std::mutex> g(m_lock);
    m_changed.notify_all();
}

bool QuoteServer::WaitFor(const std::function<bool()>& pred, int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Called without the lock, so that a condition may use ClientCount() or Requests(), which
        // take it themselves.
        if (pred()) return true;
        std::unique_lock<std::mutex> g(m_lock);
        // A change between the test above and this wait would be missed, so the wait is cut to 20
        // ms and the condition tested again. After the deadline it is tested one last time, so a
        // change at the very end still counts.
        if (m_changed.wait_until(g, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= until)
            return pred();
    }
}
