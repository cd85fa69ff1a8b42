// The connection manager, the real communication plug-in and the loopback
// quote server together. Everything listens and connects on 127.0.0.1 only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "app/DirectoryTable.h"
#include "comm/CommManager.h"
#include "platform/DynLib.h"
#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PendingBlocks.h"
#include "platform/ui/Wnd.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/quoteserver/QuoteServer.h"

using namespace commtest;

namespace {

// The largest buffer the kernel gives one side of a TCP link (the third
// field of net.ipv4.tcp_rmem or tcp_wmem); 0 when it cannot be read.
size_t TcpBufferMax(const char* name) {
    std::ifstream in(std::string("/proc/sys/net/ipv4/") + name);
    size_t low = 0, standard = 0, high = 0;
    return in >> low >> standard >> high ? high : 0;
}

constexpr int kWaitMs = 5000;

// One event as the sink saw it, with copies of what the record pointed to.
struct Event {
    DWORD code = 0;
    DWORD handle = 0;
    DWORD field12 = 0;
    uintptr_t state = 0;
    std::string text;
    std::string data;
    DWORD total = 0, received = 0;
    DWORD ownHandleAtDelivery = 0;  // the connection's handle when the event came
};

// Walks an answer's real-time records as far as its count and its bytes
// allow: the number walked, and whether the walk ended at the last byte.
std::pair<int, bool> WalkRecords(const std::string& answer) {
    RequestHeader head;
    std::memcpy(&head, answer.data(), sizeof head);
    const BYTE* pos = reinterpret_cast<const BYTE*>(answer.data()) + sizeof head;
    const BYTE* end = reinterpret_cast<const BYTE*>(answer.data()) + answer.size();
    int walked = 0;
    for (int i = 0; i < head.m_nCount; ++i) {
        const BYTE* next = NextAnswerRecord(pos, end, nullptr, nullptr);
        if (next == pos) break;
        pos = next;
        ++walked;
    }
    return {walked, pos == end};
}

class CopyingSink : public IConnectionEvents {
public:
    std::vector<Event> events;
    CCommManager* manager = nullptr;
    LRESULT OnConnectionEvent(CommNotify* r) override { return Record(r); }
    LRESULT OnInfoConnectionEvent(CommNotify* r) override { return Record(r); }

    LRESULT Record(CommNotify* r) {
        Event e;
        e.code = r->m_dwEvent;
        e.handle = r->m_hConnection;
        e.field12 = r->m_dwServerType;
        e.state = r->m_state;
        if (r->m_dwEvent == kCommEventText && r->FailureText()) e.text = r->FailureText();
        if (r->m_dwEvent == kCommEventConnecting && r->StatusText()) e.text = r->StatusText();
        if (r->m_dwEvent == kCommEventConnected && r->m_pLogin) e.data.assign(reinterpret_cast<const char*>(r->m_pLogin), r->m_text);
        if (r->m_dwEvent == kCommEventData) {
            e.total = r->m_dwTotal;
            e.received = r->m_dwReceived;
            if (r->m_pData) e.data.assign(reinterpret_cast<const char*>(r->m_pData), r->m_dwTotal);
        }
        if (manager)
            if (CCommConnection* c = manager->GetConnection(1)) e.ownHandleAtDelivery = c->m_hHandle;
        events.push_back(std::move(e));
        return 1;
    }
    int Count(DWORD code) const {
        int n = 0;
        for (const Event& e : events) n += e.code == code ? 1 : 0;
        return n;
    }
    const Event* Last(DWORD code) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
};

// The window that receives "NUV Comm Data" and hands it to the manager.
class NotifyWnd : public CWnd {
public:
    CCommManager* manager = nullptr;
    CopyingSink* sink = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        if (message == commData) return manager ? manager->OnCommData(sink, wParam, lParam) : 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_folder = testsupport::MakeScratchDir("e2e");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_folder.c_str());
        SetServedMarketMask(-1, 0);
        GetSiteBlock() = SiteBlock();
        m_recv.Load("Recv.dll");
        ASSERT_TRUE(m_recv.IsLoaded()) << dynlib::LastError();
        // Waits that a loaded machine keeps to; the cases about a login or a
        // ping that goes unanswered shorten them (ShortTimeouts).
        SetTimeouts(2000, 5000, 5000);
        ASSERT_NE(m_a.Start(), 0);
        ASSERT_NE(m_b.Start(), 0);
    }
    void TearDown() override {
        PendingBlocks::ResetProducersForTesting();
        if (m_manager) m_manager->CloseAll();
        m_window.manager = nullptr;
        m_manager.reset();
        Serve();
        SetTimeouts(5000, 10000, 15000);
        m_window.DestroyWindow();
        ResetDirectoryCachesForTesting();
    }

    // 行情1 on server A and 行情2 on server B, current 行情1; futures on B.
    void MakeManager(bool futures = false) {
        std::vector<CommSettings> servers = {ServerRecord("行情1", "127.0.0.1", m_a.Port()),
                                             ServerRecord("行情2", "127.0.0.1", m_b.Port()),
                                             ServerRecord("期货1", "127.0.0.1", m_b.Port())};
        SiteBlock site;
        site.m_byAutoConnect = 1;  // the first tick goes to the current server
        std::strcpy(SiteCurrentServerName(site, 1), "行情1");
        std::strcpy(SiteCurrentServerName(site, 2), "期货1");
        m_ini = WriteCommunicationIni(std::string(GetDirectory(DIR_SETTING).GetString()), servers, site);
        m_manager = std::make_unique<CCommManager>();
        m_manager->CreateChannels(HandleFromHwnd(m_window.GetSafeHwnd()), 0, 1, 0, futures ? 2 : 0, 0, 0, 0, 0,
                                  nullptr, 0);
        m_window.manager = m_manager.get();
        m_window.sink = &m_sink;
        m_sink.manager = m_manager.get();
    }

    CCommConnection& Quotes() { return *m_manager->GetConnection(1); }

    void SetTimeouts(int connectMs, int loginMs, int pingMs) {
        if (auto set = m_recv.Function<void (*)(int, int, int)>("RecvSetTimeouts")) set(connectMs, loginMs, pingMs);
    }
    // So that a timeout shows within the case.
    void ShortTimeouts() { SetTimeouts(2000, 300, 300); }

    bool WaitFor(const std::function<bool()>& pred, int ms = kWaitMs) {
        return guitask::WaitServingGui(pred, std::chrono::milliseconds(ms));
    }
    void Serve() { guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(30)); }

    // Connects the quotes channel with one tick (to server A) and waits for login.
    void LogIn() {
        MakeManager();
        m_timers.Tick();
        ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventConnected) == 1; })) << Trace();
    }

    std::string Trace() const {
        std::string t;
        for (const Event& e : m_sink.events) t += std::to_string(e.code) + " ";
        return t;
    }

    std::string PluginLog() {
        char buffer[1024] = {};
        if (auto get = m_recv.Function<int (*)(DWORD, char*)>("NuvGetLastError")) get(0, buffer);
        return buffer;
    }

    static std::string RealtimeRequest(uint32_t key, const std::vector<WORD>& markets) {
        RequestHeader head{};
        head.m_wType = 0x0A10;
        head.m_lKey = static_cast<int32_t>(key);
        head.m_nCount = static_cast<short>(markets.size());
        std::string packet(reinterpret_cast<const char*>(&head), sizeof head);
        for (size_t i = 0; i < markets.size(); ++i) {
            StockCode code{};
            code.m_wMarket = markets[i];
            code.SetCodeText(std::to_string(600000 + i));
            packet.append(reinterpret_cast<const char*>(&code), sizeof code);
        }
        return packet;
    }

    NotifyWnd m_window;
    CDynLib m_recv;
    std::string m_folder, m_ini;
    QuoteServer m_a, m_b;
    SteppedTimers m_timers;
    CopyingSink m_sink;
    std::unique_ptr<CCommManager> m_manager;
};

TEST_F(EndToEndTest, LogsInAndAnswersRequests) {
    LogIn();
    ASSERT_GE(m_sink.events.size(), 3u);
    EXPECT_EQ(m_sink.events[0].code, kCommEventConnecting);
    EXPECT_EQ(m_sink.events[1].code, kCommEventLoggingIn);
    EXPECT_EQ(m_sink.events[2].code, kCommEventConnected);
    // The handle was known before the first event.
    EXPECT_NE(m_sink.events[0].handle, 0u);
    EXPECT_EQ(m_sink.events[0].ownHandleAtDelivery, m_sink.events[0].handle);
    const Event& connected = m_sink.events[2];
    EXPECT_EQ(connected.field12, 258u);
    LoginAnswerFields fields;
    EXPECT_EQ(connected.data, BuildLoginAnswer(fields));
    EXPECT_TRUE(Quotes().IsConnected());

    const std::string request = RealtimeRequest(0x1234, {0x1101, 0x1100, 0x1101});
    ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == 1; }));
    const Event& answer = *m_sink.Last(kCommEventData);
    EXPECT_EQ(answer.state, kCommDataComplete);
    ASSERT_EQ(answer.total, answer.data.size());
    RequestHeader head;
    std::memcpy(&head, answer.data.data(), sizeof head);
    EXPECT_EQ(+head.m_wType, 0x0A10);
    EXPECT_EQ(+head.m_lKey, 0x1234);
    EXPECT_EQ(WalkRecords(answer.data), std::make_pair(3, true));
    EXPECT_EQ(m_a.Requests().size(), 1u);

    ASSERT_TRUE(Quotes().Send(nullptr, kProbeLength));
    EXPECT_TRUE(m_a.WaitFor([&] { return m_a.PingCount() == 1; }, kWaitMs));
    EXPECT_EQ(m_sink.Count(kCommEventDisconnected), 0);
    EXPECT_EQ(m_sink.Count(16) + m_sink.Count(kCommEventIdle), 0);
}

TEST_F(EndToEndTest, LongAnswersComeAsProgressThenOnce) {
    LogIn();
    std::string big(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
    big[0] = 0x10;
    big[1] = 0x0A;
    ASSERT_EQ(m_a.Push(big), 1);
    ASSERT_TRUE(WaitFor([&] {
        const Event* e = m_sink.Last(kCommEventData);
        return e && e->state == kCommDataComplete;
    }));
    int progress = 0, complete = 0;
    for (const Event& e : m_sink.events)
        if (e.code == kCommEventData) (e.state == kCommDataComplete ? complete : progress) += 1;
    EXPECT_GE(progress, 1);
    EXPECT_EQ(complete, 1);
    EXPECT_TRUE(m_sink.Last(kCommEventData)->data == big);
}

TEST_F(EndToEndTest, DroppedServerFailsOverToTheNext) {
    LogIn();
    const DWORD first = Quotes().m_hHandle;
    m_a.DropNow();
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventDisconnected) == 1; }));
    EXPECT_EQ(m_sink.Last(kCommEventDisconnected)->state, 1u);
    EXPECT_EQ(m_sink.Last(kCommEventDisconnected)->handle, first);
    EXPECT_EQ(Quotes().m_hHandle, 0u);  // released
    for (int tick = 0; tick < 12 && m_sink.Count(kCommEventConnected) < 2; ++tick) {
        m_timers.Tick();
        WaitFor([&] { return m_sink.Count(kCommEventConnected) == 2; }, 200);
    }
    ASSERT_EQ(m_sink.Count(kCommEventConnected), 2);
    EXPECT_EQ(m_b.LoginCount(), 1);
    EXPECT_EQ(CurrentServerOf(m_ini, 1), "行情2");
}

TEST_F(EndToEndTest, LoginWithoutAnswerTimesOutAndTheNextServerIsTried) {
    ShortTimeouts();
    m_a.SetIgnoreLogin(true);
    MakeManager();
    m_timers.Tick();
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventText) == 1; }));
    EXPECT_EQ(m_sink.Last(kCommEventText)->state, 0u);
    for (int tick = 0; tick < 12 && m_sink.Count(kCommEventConnected) == 0; ++tick) {
        m_timers.Tick();
        WaitFor([&] { return m_sink.Count(kCommEventConnected) == 1; }, 200);
    }
    EXPECT_EQ(m_sink.Count(kCommEventConnected), 1);
    EXPECT_EQ(m_b.LoginCount(), 1);
}

TEST_F(EndToEndTest, UnansweredPingEndsTheSession) {
    ShortTimeouts();
    LogIn();
    m_a.SetIgnorePing(true);
    ASSERT_TRUE(Quotes().Send(nullptr, kProbeLength));
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventDisconnected) == 1; }, 3000));
    EXPECT_NE(PluginLog().find("no answer to ping"), std::string::npos);
}

TEST_F(EndToEndTest, RefusalsAndClosedPortsGiveTextEvents) {
    m_a.SetRefusal("账号已过期", true);
    MakeManager();
    m_timers.Tick();
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventText) == 1; }));
    EXPECT_EQ(m_sink.Last(kCommEventText)->text, "账号已过期");
    EXPECT_EQ(m_sink.Last(kCommEventText)->state, 1u);
    EXPECT_EQ(m_sink.Count(kCommEventConnected), 0);

    const uint16_t closed = m_a.Port();
    m_a.Stop();
    Quotes().Settings().m_wPort = closed;
    ASSERT_EQ(Quotes().Connect(), 1);
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventText) == 2; }));
    EXPECT_EQ(m_sink.Last(kCommEventText)->state, 0u);
}

TEST_F(EndToEndTest, BrokenFramesEndOnlyTheirSession) {
    struct Case {
        const char* name;
        NextFault fault;
        const char* logged;
    } cases[] = {{"bad magic", NextFault::BadMagic, "bad magic"},
                 {"length over the cap", NextFault::OverCapLength, "over the cap"},
                 {"truncated frame", NextFault::TruncateAndClose, "truncated frame"}};
    MakeManager(/*futures*/ true);
    for (const Case& c : cases) {
        m_sink.events.clear();
        Quotes().Disconnect();
        CCommConnection& futures = *m_manager->GetConnection(2);
        if (!futures.IsConnected()) {
            ASSERT_EQ(futures.Connect(), 1);
        }
        ASSERT_EQ(Quotes().Connect(), 1);
        ASSERT_TRUE(WaitFor([&] { return Quotes().IsConnected() && futures.IsConnected(); })) << c.name;
        const DWORD handle = Quotes().m_hHandle;
        m_a.SetNextFault(c.fault);
        const std::string request = RealtimeRequest(1, {0x1101});
        ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
        ASSERT_TRUE(WaitFor([&] {
            for (const Event& e : m_sink.events)
                if (e.code == kCommEventDisconnected && e.handle == handle) return true;
            return false;
        })) << c.name;
        EXPECT_NE(PluginLog().find(c.logged), std::string::npos) << c.name;
        EXPECT_EQ(m_sink.Count(kCommEventData), 0) << c.name;
        EXPECT_TRUE(futures.IsConnected()) << c.name;  // the class-2 session carries on
    }
}

TEST_F(EndToEndTest, BadAnswersAreRejectedAndTheLinkStays) {
    LogIn();
    // An unknown kind first, then the answer.
    m_a.SetNextFault(NextFault::UnknownKind);
    std::string request = RealtimeRequest(1, {0x1101});
    ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == 1; }));
    EXPECT_NE(PluginLog().find("unknown kind 99"), std::string::npos);

    for (NextFault fault : {NextFault::CorruptZlib, NextFault::LyingUnpacked}) {
        const int before = m_sink.Count(kCommEventData);
        m_a.SetNextFault(fault);
        ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
        ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == before + 1; }));
        Event e = *m_sink.Last(kCommEventData);
        CommNotify record;
        record.m_dwTotal = e.total;
        bool owns = true;
        EXPECT_EQ(UnpackCompressedAnswer(reinterpret_cast<const BYTE*>(e.data.data()), &record, &owns), nullptr);
        EXPECT_FALSE(owns);
    }

    m_a.SetNextFault(NextFault::CountBeyondRecords);
    request = RealtimeRequest(2, {0x1101, 0x1100, 0x8101});
    const int before = m_sink.Count(kCommEventData);
    ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == before + 1; }));
    const std::string& data = m_sink.Last(kCommEventData)->data;
    RequestHeader head;
    std::memcpy(&head, data.data(), sizeof head);
    EXPECT_EQ(+head.m_nCount, 30000);
    EXPECT_EQ(WalkRecords(data), std::make_pair(3, true));
    EXPECT_TRUE(Quotes().IsConnected());
    EXPECT_EQ(m_sink.Count(kCommEventDisconnected), 0);
}

TEST_F(EndToEndTest, DelayedAnswersArriveAllInOrderOnce) {
    LogIn();
    m_a.SetDelayMs(20);
    for (uint32_t key = 1; key <= 5; ++key) {
        const std::string request = RealtimeRequest(key, {0x1101});
        ASSERT_TRUE(Quotes().Send(request.data(), static_cast<DWORD>(request.size())));
    }
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == 5; }));
    Serve();
    std::vector<int> keys;
    for (const Event& e : m_sink.events)
        if (e.code == kCommEventData) {
            RequestHeader head;
            std::memcpy(&head, e.data.data(), sizeof head);
            keys.push_back(head.m_lKey);
        }
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 5}));
}

// A server that pushes as fast as it can while the GUI serves nothing: the
// session stops reading once its share of the GUI's queue is full (the
// queue grew without bound, 17 MB a second), and goes on once served.
TEST_F(EndToEndTest, AFloodingServerWaitsWhileTheGuiIsBehind) {
    LogIn();
    std::atomic<bool> stop{false}, stopped{false};
    std::thread pusher([&] {
        const std::string packet = RealtimeRequest(9, {0x1101, 0x1101});
        while (!stop) m_a.Push(packet);
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the GUI serves nothing meanwhile
    const size_t waiting = guitask::PendingCount();
    stop = true;
    EXPECT_LE(waiting, 4096u + 64u);
    EXPECT_GT(waiting, 100u) << "the flood reached the GUI's queue";
    const int before = m_sink.Count(kCommEventData);
    EXPECT_TRUE(WaitFor([&] { return stopped && m_sink.Count(kCommEventData) > before + 100; }, 15000));
    pusher.join();
}

// The program's close stops the connections first: a flooding server's
// session reads nothing more, and what it had queued for the GUI is freed
// unread, so the exit steps wait behind no flood (the close came 7-9 s
// after it was asked for).
TEST_F(EndToEndTest, AClosingProgramNeitherReadsNorHandsOnAFlood) {
    LogIn();
    std::atomic<bool> stop{false}, stopped{false};
    std::atomic<int> pushes{0};
    std::thread pusher([&] {
        const std::string packet = RealtimeRequest(9, {0x1101, 0x1101});
        while (!stop) {
            m_a.Push(packet);
            ++pushes;
        }
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the GUI serves nothing meanwhile
    ASSERT_GT(guitask::PendingCount(), 100u) << "the flood reached the GUI's queue";
    const int handled = m_sink.Count(kCommEventData);

    PendingBlocks::StopAllProducers();
    const int pushesAtStop = pushes;
    const auto stoppedAt = std::chrono::steady_clock::now();
    Serve();
    EXPECT_EQ(m_sink.Count(kCommEventData), handled) << "what was queued went to the window";
    EXPECT_TRUE(WaitFor([] { return guitask::PendingCount() == 0; }, 2000));
    // The session reads no more: nothing new reaches the queue, and the
    // server's pushes stall on the full link.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(guitask::PendingCount(), 1u) << "the session read on";
    // The server's pushes stall on the full link. When depends on how fast
    // the server pushes, and the receiving kernel may compact its queue and
    // open its window again, so no pause proves it: what the server sent
    // since the stop must fit in the link's two kernel buffers (at most some
    // tens of MB), where a session reading on takes a flood (17 MB a second,
    // the test above) for 4 s.
    std::this_thread::sleep_until(stoppedAt + std::chrono::seconds(4));
    const size_t buffers = TcpBufferMax("tcp_rmem") + TcpBufferMax("tcp_wmem");
    const size_t packetBytes = RealtimeRequest(9, {0x1101, 0x1101}).size();
    if (buffers > 0) {
        EXPECT_LE(static_cast<size_t>(pushes - pushesAtStop) * packetBytes, buffers) << "the session read on";
    }
    Serve();
    EXPECT_EQ(m_sink.Count(kCommEventData), handled);

    PendingBlocks::ResetProducersForTesting();  // the session reads again, so the pusher ends
    stop = true;
    EXPECT_TRUE(WaitFor([&] { return stopped.load(); }, 15000));
    pusher.join();
}

// A link the terminal closes (系统 → 断开连接) while answers it read wait in
// the GUI's queue (a busy machine): none of them reaches the window after
// the close, for the handle is gone; the board kept moving after the
// disconnect.
TEST_F(EndToEndTest, AClosedConnectionsQueuedAnswersNeverReachTheWindow) {
    LogIn();
    const std::string packet = RealtimeRequest(9, {0x1101});
    const size_t queued = guitask::PendingCount();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(m_a.Push(packet), 1);
    // The session reads them while the GUI serves nothing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (guitask::PendingCount() < queued + 50 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(guitask::PendingCount(), queued + 50);
    const int handled = m_sink.Count(kCommEventData);
    m_manager->DisconnectAll();
    Serve();
    EXPECT_EQ(m_sink.Count(kCommEventData), handled) << "a closed link's answer reached the window";
    EXPECT_EQ(m_sink.Count(kCommEventDisconnected), 0);
    // A new link's answers come as before.
    ASSERT_EQ(m_manager->ReconnectClass(1, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventConnected) == 2; })) << Trace();
    ASSERT_EQ(m_a.Push(packet), 1);
    EXPECT_TRUE(WaitFor([&] { return m_sink.Count(kCommEventData) == handled + 1; }));
}

// A server that reads nothing while the terminal writes: a send blocked on
// it holds the session's send lock, and closing the session (as the exit
// does) ended the link only after taking that lock, so it waited for the
// server to read again.
TEST_F(EndToEndTest, ClosingASessionEndsASendBlockedOnAServerThatReadsNothing) {
    LogIn();
    m_a.SetDelayMs(6000);  // the server sleeps before its next answer, reading nothing meanwhile
    const std::string first = RealtimeRequest(1, {0x1101});
    ASSERT_TRUE(Quotes().Send(first.data(), static_cast<DWORD>(first.size())));
    ASSERT_TRUE(m_a.WaitFor([&] { return m_a.Requests().size() == 1; }, kWaitMs));

    auto send = m_recv.Function<int (*)(DWORD, const SendBlock*, int)>("NuvSendData");
    auto disconnect = m_recv.Function<int (*)(DWORD)>("NuvDisconnect");
    ASSERT_TRUE(send && disconnect);
    const DWORD handle = Quotes().m_hHandle;
    std::atomic<int> sent{0};
    std::atomic<bool> senderDone{false};
    std::thread sender([&] {
        const std::string big = RealtimeRequest(2, std::vector<WORD>(3000, 0x1101));
        SendBlock block;
        block.m_pData = big.data();
        block.m_dwLength = static_cast<DWORD>(big.size());
        // Blocks once the socket buffers are full; fails once the link is ended.
        while (sent < 5000 && send(handle, &block, 0)) ++sent;
        senderDone = true;
    });
    // Sending stalls: no send completes for half a second.
    int last = -1;
    while (sent != last) {
        last = sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_FALSE(senderDone) << sent << " sends went through";

    std::atomic<bool> closed{false};
    std::thread closer([&] {
        disconnect(handle);
        closed = true;
    });
    const bool closedWhileServerSlept = m_a.WaitFor([&] { return closed.load(); }, 3000);
    EXPECT_TRUE(closedWhileServerSlept);
    EXPECT_EQ(m_a.Requests().size(), 1u) << "the close waited for the server to read";
    m_a.SetDelayMs(0);
    closer.join();
    sender.join();
    EXPECT_TRUE(senderDone);
}

TEST_F(EndToEndTest, ClosingAndUnloadingDuringPushesIsSafe) {
    LogIn();
    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        const std::string packet = RealtimeRequest(9, {0x1101, 0x1101});
        while (!stop) m_a.Push(packet);
    });
    WaitFor([&] { return m_sink.Count(kCommEventData) > 20; });
    m_manager->CloseAll();
    m_window.manager = nullptr;
    m_manager.reset();  // frees this manager's hold on the library
    m_recv.Free();      // and the test's: the library unloads here
    Serve();            // deliveries already posted still run, safely
    stop = true;
    pusher.join();
    m_recv.Load("Recv.dll");
}

}  // namespace
