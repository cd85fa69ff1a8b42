// The loopback quote server: listens on 127.0.0.1 (any free port), speaks
// the framing of comm/WireFrame.h, answers logins and requests from its
// market table, and records every request. Tests start and stop it in the
// same process; switches make it misbehave in the ways a real link can.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ByteReader.h"
#include "tools/quoteserver/HostileMix.h"
#include "tools/quoteserver/PublishedItems.h"
#include "platform/Socket.h"
#include "tools/quoteserver/ServerAnswers.h"

namespace quoteserver {
class MarketSimulator;
struct LargeTrade;
class StoreAnswerer;
}

struct RecordedRequest {
    uint16_t type = 0;
    uint8_t index = 0;
    uint32_t key = 0;
    std::string bytes;
};

// A fault applied once, to the next answer or push.
enum class NextFault {
    None,
    BadMagic,          // the frame's magic is wrong
    OverCapLength,     // a header claiming 0xFFFFFFF0 bytes, then nothing
    UnknownKind,       // a frame of an unknown kind goes first
    TruncateAndClose,  // half the frame, then the link closes
    CorruptZlib,       // the answer goes wrapped, its stream damaged
    LyingUnpacked,     // the answer goes wrapped, claiming U = 0x7FFFFFFF
    CountBeyondRecords,  // a real-time answer claims 30000 records
};

struct QuoteServerOptions {
    std::vector<ServerMarket> markets = DemoMarkets();
    LoginAnswerFields login;
    std::string accountUser = "demo";
    int32_t accountDays = 30;
    // Every n-th answer goes zlib-wrapped (0: none).
    int compressEvery = 0;
    // Answers from the data store loaded by LoadFolderStore (FolderStore.h)
    // instead of the built-in table: the login's market mask and the
    // initialisation package come from the store's tables, every other
    // request from the store's answer code.
    bool fromStore = false;
    // With fromStore: the moving market (the caller keeps it alive while the
    // server runs), and how many simulated seconds pass per real second.
    // The subscribed codes that moved are pushed once per simulated second,
    // or every 50 ms of real time when seconds pass faster: as 0x0A01
    // answers the codes of code lists (0x0A01), as 0x0A03 answers those of
    // push requests (0x0A03).
    quoteserver::MarketSimulator* simulator = nullptr;
    double speed = 1.0;
    // The information service's list that service requests (0x0C0A) get.
    InfoServiceList infoServices = DemoInfoServices();
    // Every login is followed by the user server's login (a data answer of
    // login kind 2059 with the same fields), as a site whose user server
    // answers on the quote link.
    bool userServerLogin = false;
    // Each login, request, applied fault ("fault bad-magic applied", named
    // as the program's fault commands) and end of a link as one line on
    // standard error.
    bool trace = false;
    // Non-zero: after a normal login, hostilePercent of the answers and
    // pushes go out damaged by the fault mix of this seed (HostileMix.h).
    uint64_t hostileSeed = 0;
    int hostilePercent = 20;
    // Set: every damaged answer gets this one fault.
    quoteserver::HostileFault hostileOnly = quoteserver::HostileFault::None;
};

class QuoteServer {
public:
    explicit QuoteServer(QuoteServerOptions options = {});
    ~QuoteServer();
    QuoteServer(const QuoteServer&) = delete;
    QuoteServer& operator=(const QuoteServer&) = delete;

    // Listens on 127.0.0.1; the port, or 0 when listening failed.
    uint16_t Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    // ---- Switches (any thread) ----
    void DropNow();                         // closes every client link
    void DropAfterFrames(int frames);       // a client's link closes after it sent this many more frames
    void SetDelayMs(int ms) { m_delayMs = ms; }  // before each answer (order kept)
    void SetIgnorePing(bool on) { m_ignorePing = on; }
    void SetIgnoreLogin(bool on) { m_ignoreLogin = on; }
    // Refuses logins with the text (final: the client must not retry);
    // an empty text accepts them again.
    void SetRefusal(const std::string& text, bool final);
    void SetNextFault(NextFault fault) { m_fault = fault; }

    // Sends a packet to every logged-in client; the number reached.
    int Push(const std::string& packet);
    // The publishing window's items (kept submissions) and its columns.
    quoteserver::PublishedItems& Published() { return m_published; }

    // ---- What happened ----
    std::vector<RecordedRequest> Requests() const;
    int PingCount() const { return m_pings; }
    int PushCount() const { return m_pushes; }
    int LoginCount() const { return m_logins; }
    int ClientCount() const;
    // Waits (up to timeoutMs) until pred holds; the server's state is read
    // under its lock.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs) const;

private:
    struct Client;
    void AcceptLoop();
    void PushLoop();
    // Files the moved data of the request's stock before the store answers.
    void FlushRequestStocks(const std::string& request);
    void ClientLoop(const std::shared_ptr<Client>& client);
    bool HandleFrame(Client& client, uint16_t kind, const std::string& payload);
    // plain: past the hostile mix (it sends what the mix made).
    bool SendAnswer(Client& client, std::string answer, bool plain = false);
    bool SendHostile(Client& client, std::string answer);
    bool SendFrame(Client& client, uint16_t kind, uint16_t flags, const std::string& payload);
    // The answers to a request packet (each inner packet of a multi-packet
    // in turn).
    std::vector<std::string> Answers(Client& client, const std::string& request);
    std::vector<std::string> AnswerOne(Client& client, const std::string& request);
    std::vector<std::string> AnswerLeadDayTrend(const std::string& request);
    // Today's day trend (the request names day 0 or the market's date) of a
    // stock of the moving market, as it runs; empty without a moving market
    // or for a stock it does not move.
    std::string AnswerLiveDayTrend(const std::string& request);
    std::string AnswerPanelStatistics(const RequestHeader& head, const std::string& request);
    std::string AnswerRanking(uint16_t type, const std::string& request);
    int32_t TradeCount(const StockCode& code);
    // The push subscription of the client grows by the request's codes.
    void Subscribe(Client& client, const RequestHeader& head, ByteReader& codes);
    // Clears the pending fault when it is this one (traced); whether it was.
    bool TakeFault(NextFault fault);
    // A pending real-time count fault applied to a real-time answer.
    std::string WithCountFault(std::string answer);
    void Notify();
    // Large trades to every client that asked for the large-order table.
    void PushLargeOrders(const std::vector<quoteserver::LargeTrade>& trades);

    QuoteServerOptions m_options;
    std::unique_ptr<quoteserver::StoreAnswerer> m_store;
    std::unique_ptr<quoteserver::HostileMix> m_hostile;
    net::TcpListener m_listener;
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::thread m_pushThread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::shared_ptr<Client>> m_clients;
    std::vector<RecordedRequest> m_requests;
    std::string m_refusal;
    bool m_refusalFinal = false;
    int m_answers = 0;

    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_ignorePing{false};
    std::atomic<bool> m_ignoreLogin{false};
    quoteserver::PublishedItems m_published;
    std::atomic<NextFault> m_fault{NextFault::None};
    std::atomic<int> m_pings{0};
    std::atomic<int> m_logins{0};
    std::atomic<int> m_pushes{0};
};
