/*
 * Checks how answers from the server links are taken in: unpacked, split, sorted by type and
 * handed to the code that updates stocks, windows, files and lists. Most tests build an answer as
 * raw bytes, wrap it in an Event and pass it to OnDataEvent of a recording subclass, which notes a
 * route and then runs the real handler or stops there. Much of what the handlers touch is
 * process-wide, so fixtures and tests reset or restore it around themselves. Some tests call frame
 * helpers, scheme commands and file-type rules directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "controls/DlgPrompt.h"
#include "frames/AccountReminder.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "platform/ui/WinApp.h"
#include "frames/AnswerIntake.h"
#include "info/CommentaryWindowHook.h"
#include "frames/FrameAnswerRoad.h"
#include "info/InfoListShow.h"
#include "chart/framework/FrameHelpers.h"
#include "tasks/ExpressResultLists.h"
#include "tasks/MarketAlertLists.h"
#include "tests/frames/FrameWindowsReset.h"
#include "app/InfoIndexReply.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/RequestSerial.h"
#include "app/ui/HtmlPopups.h"
#include "app/ui/PluginRecords.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/LinkAsks.h"
#include "data/BarRecord.h"
#include "data/DataPaths.h"
#include "frames/ReceivedFiles.h"
#include "data/NegativeIndexTexts.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/Zlib.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/comm/CommFixtures.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/RecordingInfoPrompt.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

using Bytes = std::string;

// Grows the buffer with zero bytes where value would pass its end, then copies bytewise, so the
// offset needs no alignment. Writing an int16 at 16 into 12 bytes gives 18.
template <typename T>
void Put(Bytes& b, size_t at, T value) {
    if (b.size() < at + sizeof value) b.resize(at + sizeof value);
    std::memcpy(b.data() + at, &value, sizeof value);
}

// An answer of type with a header, count at 16 and body bytes from 20.
Bytes Answer(uint16_t type, int16_t count = 0, const Bytes& body = {}, uint8_t index = 0, int32_t key = 0) {
    // The type is at 0, the index byte at 2 and the key at 4. Bytes 18 and 19 stay zero, so a
    // reader that takes a 32-bit number at 16 sees a small positive count as the same value.
    Bytes b(20, '\0');
    Put<uint16_t>(b, 0, type);
    b[2] = static_cast<char>(index);
    Put<int32_t>(b, 4, key);
    Put<int16_t>(b, 16, count);
    return b + body;
}

// A header of 18 bytes with the part count at 16, then one 16-bit length per part, then the parts
// themselves. Two parts of 20 bytes have their lengths at 18 and 20 and start at 22 and 42. The
// broken-answer test overwrites these very offsets.
Bytes MultiAnswer(const std::vector<Bytes>& parts) {
    Bytes b(18, '\0');
    Put<uint16_t>(b, 0, kMultiAnswerType);
    Put<int16_t>(b, 16, static_cast<int16_t>(parts.size()));
    for (const Bytes& part : parts) b += Bytes(2, '\0'), Put<int16_t>(b, b.size() - 2, static_cast<int16_t>(part.size()));
    for (const Bytes& part : parts) b += part;
    return b;
}

// The wrapper is 12 bytes: type 0x8001 at 0, the packed size at 4 and the size after inflating at
// 8, followed by the stream.
Bytes Compressed(const Bytes& answer) {
    Bytes packed;
    EXPECT_TRUE(zlib::Deflate(answer, packed));
    Bytes b(12, '\0');
    Put<uint16_t>(b, 0, 0x8001);
    Put<int32_t>(b, 4, static_cast<int32_t>(packed.size()));
    Put<int32_t>(b, 8, static_cast<int32_t>(answer.size()));
    return b + packed + Bytes(1, '\0');  // the wrapper's length counts one byte past the stream
}

// Keeps a pointer to data and no copy, so the bytes must outlive the record; a temporary would
// dangle. State 4 marks an answer that is taken in, while the routing test shows state 0 being
// ignored. Handle 7 is the link whose name the recording class knows.
CommNotify Event(const Bytes& data, DWORD handle = 7) {
    CommNotify record{};
    record.m_hConnection = handle;
    record.m_dwEvent = 32;
    record.m_state = 4;
    record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(data.size());
    record.m_pData = reinterpret_cast<const BYTE*>(data.data());
    return record;
}

WORD TypeOf(const BYTE* p) {
    WORD t;
    std::memcpy(&t, p, 2);
    return t;
}

// Records every route the intake takes.
class RecordingIntake : public CFrameAnswerRoad {
public:
    // One entry per call in the order of the calls, so comparing whole vectors checks the order
    // and any extra call as well.
    std::vector<WORD> dispatched, forwarded, local, notices, logins;
    std::vector<int> reconnectTimers;
    std::vector<int> pending;  // classes TakePendingClass hands out, in order
    std::vector<std::pair<UINT, WPARAM>> posts;
    std::vector<RelayRecord*> packages;
    std::vector<std::pair<WORD, WORD>> files;  // (handler: 1 file, 2 tree; type)
    std::vector<ExpressRequest> express;
    std::vector<std::string> expressAnswers;  // what the answer handle gave during the call
    int pageRequests = 0, reportRefreshes = 0;
    bool mainClass = true, plugin = true;
    bool loginLink = true;  // whether every answer comes on the link of the server logged in to
    bool realManager = false;  // the process-wide connection manager answers TakePendingClass
    // QueueInitPackage hands over the record and its data, so this class has to free both.
    ~RecordingIntake() override {
        for (RelayRecord* p : packages) {
            delete[] p->m_pData;
            delete p;
        }
    }

protected:
    bool ConnectionName(DWORD handle, CString& name) override {
        name = "行情1";
        return handle == 7;
    }
    // -1 means that no channel is pending, which is what closes the wait dialog. Taking a class
    // removes it, so a list of two survives two calls.
    int TakePendingClass() override {
        if (realManager) return CFrameAnswerRoad::TakePendingClass();
        if (pending.empty()) return -1;
        const int c = pending.front();
        pending.erase(pending.begin());
        return c;
    }
    void StartReconnectTimer(int type) override { reconnectTimers.push_back(type); }
    bool IsLocalChannel(const CommNotify* r) override { return r->m_hConnection == 99; }
    bool IsLoginLink(const CommNotify*) override { return loginLink; }
    // Noted and then run for real, so notices still open their prompts and pop-ups. Login answers
    // below are noted and go no further.
    int OnServerNotice(const BYTE* a, int n, const CommNotify* r) override {
        notices.push_back(TypeOf(a));
        return CFrameAnswerRoad::OnServerNotice(a, n, r);
    }
    int OnLoginAnswer(CommNotify* r) override { return logins.push_back(TypeOf(r->m_pData)), 0; }
    void DispatchServerAnswer(const CommNotify* r, int n, DWORD h) override {
        dispatched.push_back(TypeOf(r->m_pData));
        CFrameAnswerRoad::DispatchServerAnswer(r, n, h);
    }
    void ForwardToLocalChannel(const BYTE* a, int) override { local.push_back(TypeOf(a)); }
    void ForwardAnswer(const CommNotify* r) override { forwarded.push_back(TypeOf(r->m_pData)); }
    void QueueInitPackage(RelayRecord* p) override { packages.push_back(p); }
    void RequestPageData() override { ++pageRequests; }
    void OnReceivedFileAnswer(WORD type, const CommNotify*, const BYTE*, int) override { files.emplace_back(1, type); }
    void OnInfoTreeAnswer(WORD type, const CommNotify*, const BYTE*, int) override { files.emplace_back(2, type); }
    void RefreshReportPage() override { ++reportRefreshes; }
    bool HasFormulaPlugin() override { return plugin; }
    // Calls the request's callback as the plug-in would, with the answer.
    void OpenExpress(ExpressRequest* request) override {
        express.push_back(*request);
        uint32_t answer, callback;
        // Bytes 28 and 32 of the request hold handles rather than pointers: the answer and the
        // callback. Both are resolved while the call lasts; an answer that does not resolve is
        // recorded as an empty string, and such a callback is not called.
        std::memcpy(&answer, reinterpret_cast<BYTE*>(request) + 28, 4);
        std::memcpy(&callback, reinterpret_cast<BYTE*>(request) + 32, 4);
        const BYTE* data = handles::ResolveAs<BYTE>(answer);
        expressAnswers.push_back(data ? std::string(reinterpret_cast<const char*>(data), 8) : std::string());
        if (auto* call = handles::ResolveAs<ExpressResultCallback>(callback)) call->call(7, request);
    }
    bool IsMainClassConnection(DWORD) override { return mainClass; }
    BOOL PostToFrame(UINT m, WPARAM w, LPARAM l) override {
        posts.emplace_back(m, w);
        // The receiver of a redirect owns the record behind lParam. No frame receives it here, so
        // it is freed at this point; otherwise it would leak.
        if (w == RegisterWindowMessage("NUV_GET_NUVMAIN") + kSubCodeServerRedirect) FreeServerRedirect(l);
        return TRUE;
    }
};

// Windows and prompts reached by the handlers are process-wide, so they are reset around a test.
// The base fixture comes first in SetUp and last in TearDown, and the recording prompt is removed
// before the frame windows are reset.
class AnswerRoadTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());  // the opening prompt is a window
        frametest::ResetFrameWindows();
        CloseAccountReminder();
        testsupport::RecordingInfoPrompt::Install();
    }
    void TearDown() override {
        testsupport::RecordingInfoPrompt::Uninstall();
        frametest::ResetFrameWindows();
        MarketTest::TearDown();
    }
    RecordingIntake road;
};

// The middle part has type 0x00FF and must be dropped, while 261 and 2572 go through dispatch,
// forwarding and the local channel in their order. Whatever the intake does to the record while
// unpacking, the pointer and both sizes must be the caller's again afterwards.
TEST_F(AnswerRoadTest, CompressedMultiAnswerIsInflatedOnceAndSplit) {
    const Bytes inner = MultiAnswer({Answer(261), Answer(0x00FF), Answer(2572)});
    const Bytes wire = Compressed(inner);
    CommNotify record = Event(wire);
    road.OnDataEvent(&record);
    EXPECT_EQ((std::vector<WORD>{261, 2572}), road.dispatched);
    EXPECT_EQ((std::vector<WORD>{261, 2572}), road.forwarded);
    EXPECT_EQ((std::vector<WORD>{261, 2572}), road.local);
    // The record comes back as it was given.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(wire.data()), record.m_pData);
    EXPECT_EQ(wire.size(), record.m_dwTotal);
    EXPECT_EQ(wire.size(), record.m_dwReceived);
}

TEST_F(AnswerRoadTest, BrokenMultiAnswersEndTheSplit) {
    const Bytes a = Answer(261), b = Answer(2572);
    // A part that runs past the data ends the split after the parts before.
    Bytes longPart = MultiAnswer({a, b});
    // Offset 20 is the length of the second part, so the first 20-byte part is still handled and
    // the 400 runs past the 62 bytes there are.
    Put<int16_t>(longPart, 20, 400);
    // A part length of 0 or less.
    Bytes zero = MultiAnswer({a, b});
    Put<int16_t>(zero, 20, 0);
    Bytes negative = MultiAnswer({a, b});
    // Offset 18 is the length of the first part, so nothing is handled before the split ends.
    Put<int16_t>(negative, 18, -20);
    // A length table that does not fit.
    Bytes table = MultiAnswer({a});
    // 200 lengths need 400 bytes after the header, but this answer has 40 bytes in all; nothing is
    // handled.
    Put<int16_t>(table, 16, 200);
    struct Case {
        const char* name;
        Bytes data;
        size_t handled;
    } cases[] = {{"past the data", longPart, 1}, {"zero", zero, 1}, {"negative", negative, 0}, {"table", table, 0}};
    for (const Case& c : cases) {
        road.dispatched.clear();
        CommNotify record = Event(c.data);
        road.OnDataEvent(&record);
        EXPECT_EQ(c.handled, road.dispatched.size()) << c.name;
    }

    // Nesting beyond eight levels is dropped; eight levels pass.
    auto nested = [](int levels) {
        Bytes data = Answer(261);
        // Each pass wraps the previous data as the single part of a new multi-answer, so levels
        // equals the depth at which the quote answer lies. Both depths are delivered below and one
        // dispatch is expected in total.
        for (int i = 0; i < levels; ++i) data = MultiAnswer({data});
        return data;
    };
    road.dispatched.clear();
    const Bytes eight = nested(8), nine = nested(9);
    CommNotify ok = Event(eight), deep = Event(nine);
    road.OnDataEvent(&ok);
    road.OnDataEvent(&deep);
    EXPECT_EQ(1u, road.dispatched.size());
}

TEST_F(AnswerRoadTest, RoutesByType) {
    Bytes reconnect = Answer(518);
    // In type 518 the number at 16 decides the route: 264 starts the reconnect timer and ends
    // there, while 7 goes on like an ordinary answer.
    Put<int16_t>(reconnect, 16, 264);
    Bytes notReconnect = Answer(518, 7);
    const Bytes ticker = Answer(2562), info = Answer(3082), notice = Answer(260), login = Answer(258),
                incomplete = Answer(261), low = Answer(255);
    for (const Bytes* data : std::initializer_list<const Bytes*>{&reconnect, &notReconnect, &ticker, &info, &notice, &login, &low}) {
        CommNotify record = Event(*data);
        road.OnDataEvent(&record);
    }
    CommNotify partial = Event(incomplete);
    partial.m_state = 0;
    road.OnDataEvent(&partial);
    const Bytes fromLocal = Answer(261);
    // Handle 99 is the local channel. Its answer is dispatched and forwarded, but it must not go
    // back to the channel it came from.
    CommNotify local = Event(fromLocal, 99);
    road.OnDataEvent(&local);

    EXPECT_EQ((std::vector<int>{264}), road.reconnectTimers);
    // 260 is absent here because notices have their own handler, although they are forwarded; 258
    // stops at the login handler, and 255 reaches nothing at all.
    EXPECT_EQ((std::vector<WORD>{518, 2562, 3082, 261}), road.dispatched);
    EXPECT_EQ((std::vector<WORD>{518}), road.local);  // 2562, 3082 and the local channel's own never
    EXPECT_EQ((std::vector<WORD>{518, 2562, 3082, 260, 261}), road.forwarded);
    EXPECT_EQ((std::vector<WORD>{260}), road.notices);
    EXPECT_EQ((std::vector<WORD>{258}), road.logins);
}

TEST_F(AnswerRoadTest, WaitDialogClosesWhenNoChannelIsPending) {
    ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr));
    // The ticker answer must not take a pending class. Two quote answers then use up 1 and 2, and
    // the third gets -1, which closes the dialog.
    road.pending = {1, 2};
    const Bytes ticker = Answer(2562), quote = Answer(261);
    CommNotify tickerEvent = Event(ticker), quoteEvent = Event(quote);
    road.OnDataEvent(&tickerEvent);  // adds its line, never closes
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(CString("行情1:初始化传输完成\r\n"), LoginWaitDialog()->GetDetailText());
    road.OnDataEvent(&quoteEvent);
    road.OnDataEvent(&quoteEvent);
    EXPECT_NE(nullptr, LoginWaitDialog());
    road.OnDataEvent(&quoteEvent);
    EXPECT_EQ(nullptr, LoginWaitDialog());
}

// The process-wide manager with a quote and a futures channel: a
// connected channel is never pending, so the dialog waits only for the
// channels still connecting.
TEST_F(AnswerRoadTest, WaitDialogWaitsOnlyForChannelsNotYetConnected) {
    commtest::FakePluginScope fake;
    road.realManager = true;
    struct Case {
        const char* name;
        bool futuresConnected;
        int answersToClose;
    } cases[] = {{"every channel connected", true, 1}, {"the futures channel still connecting", false, 2}};
    for (const Case& c : cases) {
        CCommManager* manager = GetCommManager();
        ASSERT_EQ(2, manager->CreateChannels(0x40001234, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0)) << c.name;
        // A nonzero handle is what makes a channel count as connected. With the second one at 0,
        // the first answer takes its pending class and the next finds none, so two answers close
        // the dialog.
        manager->GetConnection(1)->m_hHandle = 0x51;
        manager->GetConnection(2)->m_hHandle = c.futuresConnected ? 0x52 : 0;
        ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr)) << c.name;
        const Bytes quote = Answer(261);
        CommNotify quoteEvent = Event(quote);
        int answers = 0;
        // The bound of five turns a dialog that never closes into a wrong count instead of an
        // endless loop.
        while (LoginWaitDialog() && answers < 5) {
            road.OnDataEvent(&quoteEvent);
            ++answers;
        }
        EXPECT_EQ(c.answersToClose, answers) << c.name;
        CloseWaitDialog(LoginWaitDialog());
        manager->GetConnection(1)->m_hHandle = manager->GetConnection(2)->m_hHandle = 0;
        DestroyCommManager();
    }
}

// The body is a 32-bit length at 20 and the text from 24. The two answers differ in index byte and
// key, and together they lead to one prompt text and exactly one connect command.
TEST_F(AnswerRoadTest, ServerDisconnectOrder) {
    const Bytes text = "bye";
    Bytes body(4, '\0');
    Put<int32_t>(body, 0, 3);
    const Bytes shown = Answer(2060, 0, body + text, 0, 1);
    Bytes lying = Answer(2060, 0, body + text, 1, 0);
    Put<int32_t>(lying, 20, 100000);  // a length past the data reads only what is there
    CommNotify a = Event(shown), b = Event(lying);
    road.OnDataEvent(&a);
    road.OnDataEvent(&b);
    ASSERT_NE(nullptr, GetOpenPrompt(0));
    EXPECT_EQ(CString("bye"), GetOpenPrompt(0)->GetNotice());
    ASSERT_EQ(1u, road.posts.size());
    EXPECT_EQ(static_cast<UINT>(WM_COMMAND), road.posts[0].first);
    EXPECT_EQ(kConnectCommand, road.posts[0].second);
}

// The event's data belongs to the caller, so a package that waits in the queue has to be a copy:
// the bytes are equal and the address is not. The link's handle and server type travel with it,
// 258 landing in m_dwValue.
TEST_F(AnswerRoadTest, MarketPackageIsCopiedForTheQueue) {
    const Bytes package = Answer(257, 0, "codes");
    CommNotify record = Event(package, 5);
    record.m_dwServerType = 258;
    road.OnDataEvent(&record);
    ASSERT_EQ(1u, road.packages.size());
    const RelayRecord* queued = road.packages[0];
    EXPECT_EQ(5u, queued->m_hConnection);
    EXPECT_EQ(258u, queued->m_dwValue);
    EXPECT_EQ(package.size(), queued->m_dwTotal);
    EXPECT_NE(reinterpret_cast<const BYTE*>(package.data()), queued->m_pData);
    EXPECT_EQ(0, std::memcmp(package.data(), queued->m_pData, package.size()));
}

// An entry is 32 bytes with the stock code at 16. The first value is meant for m_lPrevClose and
// the second for m_lAvgVolume5.
Bytes StockUpdate(const char* code, int32_t first, int32_t second) {
    Bytes entry(32, '\0');
    StockCode sc{};
    sc.m_wMarket = 0x1101;
    sc.SetCodeText(code);
    Put(entry, 16, sc);
    Put<int32_t>(entry, 24, first);
    Put<int32_t>(entry, 28, second);
    return entry;
}

// The three stocks start at 10 and 20. 11 and 21 change both values and are stored; 10 and 25
// change one and are ignored as a whole; 10 and 20 change nothing; 699999 is not in the market.
// The one stored entry leads to one page request.
TEST_F(AnswerRoadTest, StockTableUpdateNeedsBothValuesToDiffer) {
    AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 10, 20), MakeCode(0x1101, "600001", "A", 10, 20),
                       MakeCode(0x1101, "600002", "B", 10, 20)});
    const Bytes body = StockUpdate("600000", 11, 21) + StockUpdate("600001", 10, 25) + StockUpdate("600002", 10, 20) +
                       StockUpdate("699999", 1, 2);
    Bytes answer = Answer(261, 5, body);  // one entry more than the data holds
    EXPECT_EQ(1, road.UpdateStockInfoFromAnswer(reinterpret_cast<const BYTE*>(answer.data()),
                                                static_cast<int>(answer.size())));
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    EXPECT_EQ(11, FindStock(&code, false)->m_lPrevClose);
    EXPECT_EQ(21, FindStock(&code, false)->m_lAvgVolume5);
    code.SetCodeText("600001");
    EXPECT_EQ(20, FindStock(&code, false)->m_lAvgVolume5);  // only one differed
    EXPECT_EQ(1, road.pageRequests);
}

TEST_F(AnswerRoadTest, AStockUpdateThatMovesTheBaseOffTheStoredDayIsRefused) {
    ResetDataRootsForTesting();
    AddMarket(0x1100, {MakeCode(0x1101, "600000", "A", 10000, 20), MakeCode(0x1101, "600001", "B", 10000, 20)});
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    // The day before the market's 2024-01-05 closed at 10.000.
    BarRecord stored{};
    // One raw bar record forms the whole day file. Its close of 10000 is the reference: the
    // update's 10150 lies 150/10000 = 1.5 % away, so 600000 keeps its old close and volume. 600001
    // gets the same update but has no file, and its new close is stored.
    stored.m_dwDate = 20240104;
    stored.m_nOpen = stored.m_nHigh = stored.m_nLow = stored.m_nClose = 10000;
    const int16_t period = 1;
    const CString path = BuildDataFilePath(&code, kDataDayBars, kPathOrdinary, "", &period);
    ASSERT_FALSE(path.IsEmpty());
    testsupport::WriteFileBytes(path::ToNative(path.str()), std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
    Bytes answer = Answer(261, 2, StockUpdate("600000", 10150, 21) + StockUpdate("600001", 10150, 21));
    EXPECT_EQ(1, road.UpdateStockInfoFromAnswer(reinterpret_cast<const BYTE*>(answer.data()),
                                                static_cast<int>(answer.size())));
    EXPECT_EQ(10000, FindStock(&code, false)->m_lPrevClose) << "1.5 % off the stored close";
    EXPECT_EQ(20, FindStock(&code, false)->m_lAvgVolume5) << "the entry is refused whole";
    code.SetCodeText("600001");
    EXPECT_EQ(10150, FindStock(&code, false)->m_lPrevClose) << "no stored day: within the day's band";
    ResetDataRootsForTesting();
}

TEST_F(AnswerRoadTest, MarketAlertEntries) {
    AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 12000, 0)});
    auto alert = [](const char* code, uint32_t kind, int32_t price, float value) {
        // An alert entry is 24 bytes: code at 0, kind bits at 8, time at 12, price at 16 and value
        // at 20.
        Bytes entry(24, '\0');
        StockCode sc{};
        sc.m_wMarket = 0x1101;
        sc.SetCodeText(code);
        Put(entry, 0, sc);
        Put<uint32_t>(entry, 8, kind);
        Put<int32_t>(entry, 12, 1700000000);  // 06:13:20 in Shanghai
        Put<int32_t>(entry, 16, price);
        Put<float>(entry, 20, value);
        return entry;
    };
    static std::vector<MarketAlertEntry> entries;
    entries.clear();
    const MarketAlertSink saved = SetMarketAlertSink([](const MarketAlertEntry& e) { entries.push_back(e); });
    // Price 12345 has three implied decimals and shows as 12.345; it lies above the previous close
    // of 12000, which sets aboveReference. 600009 is not in the market, so its entry is left out.
    const Bytes answer = Answer(2572, 2, alert("600000", 0x81, 12345, 2.5f) + alert("600009", 1, 1, 0));
    CommNotify record = Event(answer);
    road.OnDataEvent(&record);
    // Restored before the ASSERT, which on failure would otherwise leave this test's sink in
    // place.
    SetMarketAlertSink(saved);
    ASSERT_EQ(1u, entries.size());
    const auto& entry = entries[0];
    EXPECT_EQ("大幅放量:2.500", entry.text);
    EXPECT_EQ("12.345", entry.price);
    EXPECT_EQ("06:13:20", entry.time);
    EXPECT_TRUE(entry.aboveReference);
    EXPECT_EQ(0xFFFF, entry.extra1);
}

TEST_F(AnswerRoadTest, StatusTickersReachTheTickerTableWhileTheIndexWindowExists) {
    auto ticker = [](const char* code, char fill) {
        // The whole entry is first filled with one character, then the code is written at 0. A
        // number read from the quote block therefore shows which entry it came from: four 'b'
        // bytes are 0x62626262.
        Bytes entry(32, fill);
        StockCode sc{};
        sc.m_wMarket = 0x1100;
        sc.SetCodeText(code);
        Put(entry, 0, sc);
        return entry;
    };
    // Three claimed, two sent: the count is limited to what arrived.
    const Bytes answer = Answer(0x0A02, 3, ticker("000001", 'a') + ticker("399001", 'b'));
    CommNotify record = Event(answer);
    AddMarket(0x1100, {MakeCode(0x1100, "000001", "上证指数"), MakeCode(0x1100, "399001", "深证成指")});
    IndexTickerTable& table = CreateIndexTickerTable();
    StockInfo candidate{};
    candidate.m_code.m_wMarket = 0x1100;
    candidate.m_code.SetCodeText("399001");
    table.SetCandidate(0, 0, &candidate);
    road.OnDataEvent(&record);  // no index status window: nothing
    EXPECT_EQ(table.Candidate(0, 0).quote.last, 0);

    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 900, 60, nullptr, nullptr));
    auto bar = std::make_unique<CIndexStatusBar>(1);
    // The intake finds the bar through IndexStatusBarHolder, which does not own it. The holder is
    // therefore set to null before the bar's window is destroyed.
    ASSERT_TRUE(bar->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 900, 26), &parent, CIndexStatusBar::kControlId));
    *IndexStatusBarHolder() = bar.get();
    road.OnDataEvent(&record);
    EXPECT_EQ(table.Candidate(0, 0).quote.last, 0x62626262) << "the second record's quote block";
    *IndexStatusBarHolder() = nullptr;
    bar->DestroyWindow();
    parent.DestroyWindow();
    DeleteIndexTickerTable();
}

TEST_F(AnswerRoadTest, ProgramWideRowsReachTheirHandlers) {
    struct Case {
        WORD type;
        int32_t key;
        WORD handler;  // 0 nothing, 1 received file, 2 information tree
    } cases[] = {{1032, 27190, 1}, {1032, 5, 0}, {1800, 0, 1}, {1029, 0, 1}, {1285, 0, 1}, {2065, 0, 1},
                 {2067, 0, 1},     {2054, 0, 1}, {2056, 0, 1}, {2049, 0, 1}, {2051, 0, 1}, {3332, 0, 2},
                 {3082, 0, 2},     {3334, 0, 0}, {268, 0, 0},  {2061, 0, 0}, {4000, 0, 0}};
    // Type 1032 counts as a received file with key 27190 and is dropped with key 5; the other rows
    // use key 0. The last four types have no file handler and must leave the list empty.
    for (const Case& c : cases) {
        road.files.clear();
        const Bytes answer = Answer(c.type, 0, {}, 0, c.key);
        CommNotify record = Event(answer);
        road.OnDataEvent(&record);
        const std::vector<std::pair<WORD, WORD>> expected =
            c.handler ? std::vector<std::pair<WORD, WORD>>{{c.handler, c.type}} : std::vector<std::pair<WORD, WORD>>{};
        EXPECT_EQ(expected, road.files) << c.type << " key " << c.key;
    }
    // The information pop-up is created for its answer and keeps the next.
    const Bytes popup = Answer(2310);
    CommNotify record = Event(popup);
    road.OnDataEvent(&record);
    road.OnDataEvent(&record);
    ASSERT_NE(nullptr, testsupport::RecordingInfoPrompt::Current());
    EXPECT_EQ((std::vector<WORD>{2310, 2310}), testsupport::RecordingInfoPrompt::Current()->answers);
}

// A server pushes a file on every link it holds: the login link takes it,
// another link only a file type it asked for while its answers are due,
// alone or as a part of a multi-answer; an answer that is no file passes.
TEST_F(AnswerRoadTest, AFileAnswerIsTakenOnlyFromTheLoginLinkOrTheLinkThatAskedForIt) {
    constexpr DWORD kSideLink = 41;
    road.loginLink = false;
    const Bytes package = Answer(2056), settings = Answer(1285), quote = Answer(261);
    // Clears the lists first, so the checks see one delivery. The answer may be a temporary: it
    // lives until the call ends, and the Event is not used after that.
    const auto deliver = [&](const Bytes& answer) {
        road.files.clear();
        road.dispatched.clear();
        road.local.clear();
        CommNotify record = Event(answer, kSideLink);
        road.OnDataEvent(&record);
    };
    deliver(package);
    EXPECT_TRUE(road.files.empty()) << "pushed on a link that did not ask";
    EXPECT_TRUE(road.local.empty());
    deliver(MultiAnswer({quote, package}));
    EXPECT_EQ((std::vector<WORD>{261}), road.dispatched) << "the file part is refused, the quote goes on";

    // Notes a request for type 2056 on this link, as sending one would. From here the same package
    // that was refused above is accepted, while 1285 is still refused.
    std::vector<BYTE> request(284, 0);
    StoreUnaligned<WORD>(request.data(), 2056);
    linkasks::NoteSent(kSideLink, request.data(), request.size());
    deliver(package);
    EXPECT_EQ((std::vector<std::pair<WORD, WORD>>{{1, 2056}}), road.files) << "asked on this link";
    deliver(settings);
    EXPECT_TRUE(road.files.empty()) << "another file type was not asked";
    linkasks::Forget(kSideLink);
    deliver(package);
    EXPECT_TRUE(road.files.empty()) << "the link ended";

    road.loginLink = true;
    deliver(settings);
    EXPECT_EQ((std::vector<std::pair<WORD, WORD>>{{1, 1285}}), road.files) << "the login link takes pushes";
}

// An index reply of type 1282 with its path fields, code and items.
Bytes IndexReply(uint8_t index, WORD market, const char* code, const std::string& path,
                 const std::vector<std::string>& titles) {
    // 420 bytes in all: code at 8, path fields from 32 and the length of the data at 416, the last
    // four bytes of this block. The zeros that follow the path end its text, so the path must be
    // shorter than the space up to 416.
    Bytes b = Answer(1282, 0, Bytes(400, '\0'), index);
    StockCode sc{};
    sc.m_wMarket = market;
    sc.SetCodeText(code);
    Put(b, 8, sc);
    std::memcpy(b.data() + 32, path.data(), path.size());
    Bytes data;
    for (const std::string& title : titles) {
        // An item takes 256 bytes with its title from 11; the zero fill ends the title.
        Bytes item(256, '\0');
        std::memcpy(item.data() + 11, title.data(), title.size());
        data += item;
    }
    Put<int32_t>(b, 416, static_cast<int32_t>(data.size()));
    return b + data;
}

std::vector<InfoTreePageList>& OpenedTreePages() {
    static std::vector<InfoTreePageList> pages;
    return pages;
}

TEST_F(AnswerRoadTest, InfoIndexRepliesOpenFeaturedInfoOrReplaceReportPaths) {
    SetRequestSerialForTesting(5);
    OpenedTreePages().clear();
    const InfoTreePageOpener previous = SetInfoTreePageOpener([](const InfoTreePageList& list) {
        OpenedTreePages().push_back(list);
        return true;
    });
    const std::string featured = "%s特色资讯路径;巨潮资讯;上证特色;infopath.ini";
    // The featured requests went out with serial 5; other windows asked twice since.
    FeaturedInfoRequests().Forget();
    // Notes three requests of serial 5, one per stock, so that their replies can be recognised
    // later even though the serial has gone on to 7.
    for (const auto& [market, code] : {std::pair<WORD, const char*>{0x1101, "600000"}, {0x1101, "600009"}, {0x4101, "IF2401"}}) {
        const Bytes request = IndexReply(5, market, code, featured, {});
        FeaturedInfoRequests().Note(request.data(), request.size());
    }
    SetRequestSerialForTesting(7);
    // The latest request's featured information keeps the entries naming the stock.
    const Bytes reply = IndexReply(5, 0x1101, "600000", featured, {"600000 年报", "000001 公告", "600000 快讯"});
    CommNotify record = Event(reply);
    // The featured path has four fields split at semicolons: key, list name, list text and tree
    // file. The title joins the middle two with a hyphen, and the entry titled 000001 falls out
    // because it does not name the stock.
    road.OnDataEvent(&record);
    ASSERT_EQ(1u, OpenedTreePages().size());
    const InfoTreePageList& page = OpenedTreePages()[0];
    EXPECT_EQ("%s特色资讯路径", page.pathKey);
    ASSERT_EQ(2u, page.entries.size());
    EXPECT_EQ("600000 年报", InfoItemTitle(page.entries[0]));
    EXPECT_EQ("600000 快讯", InfoItemTitle(page.entries[1]));
    EXPECT_EQ("巨潮资讯-上证特色", page.title);
    EXPECT_EQ("巨潮资讯", page.listName);
    EXPECT_EQ("上证特色", page.listText);
    EXPECT_EQ("infopath.ini", page.treeFile);

    // No entry left, an old serial, or a futures code keeping every entry.
    const Bytes none = IndexReply(5, 0x1101, "600009", featured, {"600000 年报"}),
                old = IndexReply(4, 0x1101, "600000", featured, {"600000 年报"}),
                futures = IndexReply(5, 0x4101, "IF2401", featured, {"a", "b"});
    // Three replies, one page: 600009 has no matching title, serial 4 was never noted, and the
    // futures code keeps "a" and "b" although neither names it.
    for (const Bytes* data : std::initializer_list<const Bytes*>{&none, &old, &futures}) {
        CommNotify r = Event(*data);
        road.OnDataEvent(&r);
    }
    SetInfoTreePageOpener(previous);
    ASSERT_EQ(2u, OpenedTreePages().size());
    EXPECT_EQ(2u, OpenedTreePages()[1].entries.size());

    // Report paths come with any serial; the body length is held to the data.
    ReportInfoPaths() = {"stale"};
    // The body is plain text, one path per CRLF line, and its paths replace the stale set.
    Bytes report = IndexReply(9, 0x1101, "600000", "%s报表资讯路径;巨潮资讯;报表", {}) + "年报\r\n季报";
    Put<int32_t>(report, 416, 5000);
    CommNotify reportRecord = Event(report);
    road.OnDataEvent(&reportRecord);
    EXPECT_EQ((std::set<std::string>{"年报", "季报"}), ReportInfoPaths());
    EXPECT_EQ(1, road.reportRefreshes);
    ReportInfoPaths().clear();
}

TEST_F(AnswerRoadTest, CommentaryWindowIsMadeOnceAndClosedWhenMadeForNothing) {
    AfxEnsureUiRuntime();
    const Bytes empty = Answer(2568, 0), content = Answer(2568, 0, Bytes(80, '\0'));
    Bytes withCount = content;
    Put<int16_t>(withCount, 18, 1);
    CommNotify emptyRecord = Event(empty), contentRecord = Event(withCount);

    // A popup that closes itself on WM_CLOSE, as the real window does.
    struct Popup : CWnd {
        void OnClose() override { DestroyWindow(); }
    };
    std::unique_ptr<Popup> window;
    bool fails = true;
    int made = 0, answers = 0;
    CommentaryWindowHook& hook = CommentaryWindowHooks();
    const CommentaryWindowHook saved = hook;
    // The Popup object survives its window, so the window handle is tested too; a closed pop-up
    // counts as no window and a new one is made.
    hook.current = [&]() -> CWnd* { return window && window->GetSafeHwnd() ? window.get() : nullptr; };
    hook.create = [&](CWnd*) -> CWnd* {
        if (fails) return nullptr;
        ++made;
        window = std::make_unique<Popup>();
        window->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0);
        return window.get();
    };
    hook.addAnswer = [&](CWnd*, const BYTE* answer, int length) {
        ++answers;
        // The result tells the intake whether anything was added; 0 on a window just created
        // closes it again, while a window that was already there stays open.
        return length >= 20 && LoadUnaligned<int16_t>(answer + 18) > 0 ? 1 : 0;
    };

    road.OnDataEvent(&contentRecord);
    EXPECT_EQ(0, answers);
    fails = false;
    road.OnDataEvent(&emptyRecord);  // created for nothing: closed again
    EXPECT_EQ(1, made);
    EXPECT_FALSE(window->GetSafeHwnd());

    road.OnDataEvent(&contentRecord);
    ASSERT_TRUE(window->GetSafeHwnd());
    EXPECT_TRUE(window->IsWindowVisible());
    window->ShowWindow(SW_MINIMIZE);
    road.OnDataEvent(&contentRecord);
    EXPECT_FALSE(window->IsIconic());
    road.OnDataEvent(&emptyRecord);  // an existing window stays
    EXPECT_TRUE(window->GetSafeHwnd());
    EXPECT_EQ(2, made);
    EXPECT_EQ(4, answers);
    window->DestroyWindow();
    // The hook lambdas refer to locals of this test, so the saved hooks come back before those
    // locals end.
    hook = saved;
}

TEST_F(AnswerRoadTest, FormulaExpressDataGoesThroughThePluginToTheResultLists) {
    struct Result {
        int kind, value;
    };
    static std::vector<Result> results;
    results.clear();
    SetExpressResultLists([](int value, void*) { results.push_back({40036, value}); return 0; },
                          [](int value, void*) { results.push_back({40037, value}); return 0; });
    for (WORD type : {WORD{2575}, WORD{2576}, WORD{1036}, WORD{5120}}) {
        // Keys 1 and 2 are passed on for each of the four types, 4 and 9 are not: 4 x 2 = 8
        // requests. Key 1 gives operation 0x9A0 and the first result list, key 2 gives 0x9C0 and
        // the second.
        for (int32_t key : {1, 2, 4, 9}) {
            const Bytes answer = Answer(type, 0, {}, 0, key);
            CommNotify record = Event(answer);
            road.OnDataEvent(&record);
        }
    }
    ASSERT_EQ(8u, road.express.size());  // keys 1 and 2 of each type
    const ExpressRequest& alert = road.express[0];
    EXPECT_EQ(0x9A0u, alert.operation);
    EXPECT_EQ(0u, alert.output);
    int32_t value;
    std::memcpy(&value, alert.data + 12, 4);  // byte 24
    EXPECT_EQ(2, value);
    EXPECT_EQ(0x9C0u, road.express[1].operation);
    EXPECT_EQ(Answer(2575, 0, {}, 0, 1).substr(0, 8), road.expressAnswers[0]);
    SetExpressResultLists(nullptr, nullptr);
    ASSERT_EQ(8u, results.size());
    EXPECT_EQ(40036, results[0].kind);
    EXPECT_EQ(40037, results[1].kind);
    EXPECT_EQ(7, results[0].value);

    // Without the plug-in no request is opened, so the count stays at the 8 from before.
    road.plugin = false;
    const Bytes answer = Answer(2575, 0, {}, 0, 1);
    CommNotify record = Event(answer);
    road.OnDataEvent(&record);
    EXPECT_EQ(8u, road.express.size());
}

TEST_F(AnswerRoadTest, ConfigurationFileMarksItsReplacementTextsForReload) {
    const std::string setting = home + "Setting/";
    testsupport::WriteFileBytes(setting + "NegativeIndex.ini", "[SHOWVALUE]\r\n1100=\r\n");
    testsupport::WriteFileBytes(setting + "1100.ini", "[INFO]\r\n600000=10049=old\r\n");
    LoadNegativeIndexSettings();
    auto text = [] {
        // Loading the group again is not enough to see a changed file: texts already read are kept
        // until the file is marked. That is why the lambda still gives "old" after the rewrite
        // below. Market 0x1101 is served from 1100.ini.
        LoadNegativeIndexGroup(0x1101, TRUE);
        CString value;
        GetNegativeIndexText("600000-10049", 0x1101, value);
        return std::string(value.GetString());
    };
    EXPECT_EQ("old", text());
    testsupport::WriteFileBytes(setting + "1100.ini", "[INFO]\r\n600000=10049=new\r\n");
    Bytes file = Answer(1285, 0, Bytes(420, '\0'));
    const std::string path = "Setting\\1100";
    // The file answer names its target at 224, without an extension; Setting\1100 marks the texts
    // from 1100.ini.
    std::memcpy(file.data() + 224, path.data(), path.size());
    CommNotify fromLocal = Event(file, 99);
    road.OnDataEvent(&fromLocal);  // the local channel's own answer marks nothing
    EXPECT_EQ("old", text());
    CommNotify record = Event(file);
    road.OnDataEvent(&record);
    EXPECT_EQ("new", text());
    // An empty settings file is loaded so that the process-wide settings no longer list this
    // group.
    testsupport::WriteFileBytes(setting + "NegativeIndex.ini", "");
    LoadNegativeIndexSettings();
}

class SchemeCommandTest : public EnvironmentFixture {};

// ApplyCurrentSchemes compares the name with the current colour scheme, or with the font scheme
// when the last argument is TRUE, and returns 0 on a match. Another name applies the current
// schemes rather than the named one: 大字 checked as a colour scheme loads 黑底, which makes item 9
// red.
TEST_F(SchemeCommandTest, OnlyAnotherSchemeNameAppliesTheCurrentSchemes) {
    WriteSetting("windowstyle.ini",
                 "[页面风格]\r\n当前风格=经典\r\n配色模板=黑底\r\n字体模板=大字\r\n[经典]\r\n风格ID=3\r\n");
    WriteSetting("ColorTempl.cfg", "[黑底]\r\n上涨-9=1;9;2;3;255\r\n");
    CEnvironment* env = GetEnvironment();
    env->InitColorsAndFonts();
    env->LoadWindowStyle();  // 0 when an earlier test of the process made it current already
    ASSERT_STREQ("经典", env->GetStyleName().GetString());
    const COLORREF initial = env->FindColorItem(9)->color;
    ASSERT_NE(RGB(255, 0, 0), initial);
    EXPECT_EQ(0, ApplyCurrentSchemes("黑底", TRUE, FALSE));  // the current colour scheme
    EXPECT_EQ(0, ApplyCurrentSchemes("大字", TRUE, TRUE));   // the current font scheme
    EXPECT_EQ(initial, env->FindColorItem(9)->color);
    EXPECT_EQ(1, ApplyCurrentSchemes("大字", TRUE, FALSE));  // not the colour scheme's name
    EXPECT_EQ(RGB(255, 0, 0), env->FindColorItem(9)->color);
    env->FindColorItem(9)->color = initial;  // the process's environment outlives this test
}

TEST(FrameHelpersTest, AlertTexts) {
    // 0x81 has two bits set and still gives one name. The value's form depends on the kind: three
    // decimals, 万 or 手. Kind 0x2000 has no name and leaves the value alone after the colon,
    // 0x20000 with value 0 gives the bare name, and kind 0 gives empty text.
    struct Case {
        uint32_t kind;
        float value;
        const char* text;
    } cases[] = {
        {0x81, 2.5f, "大幅放量:2.500"}, {0x2, 1234.0f, "巨额买入:1234 万"}, {0x40, 300.0f, "大单成交:300 手"},
        {0, 5.0f, ""},                 {0x2000, 1.0f, ":1.000"},            {0x20000, 0.0f, "尾盘攻击"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.text, MarketAlertText(c.kind, c.value).GetString()) << c.kind;
}

TEST(FrameHelpersTest, MonthDayTimeAndTickerCopy) {
    // The digits read in pairs as month, day, hour and minute; 1031905 is 01031905 without its
    // leading zero.
    EXPECT_STREQ("01-03 19:05", FormatMonthDayTime(1031905).GetString());
    EXPECT_STREQ("12-31 15:30", FormatMonthDayTime(12311530).GetString());
    EXPECT_STREQ("未知", ServerTypeName(300).GetString());

    Bytes entry(32, '\0');
    StockCode sc{};
    sc.m_wMarket = 0x1100;
    sc.SetCodeText("000001");
    Put(entry, 0, sc);
    Put<int32_t>(entry, 8, 111);
    Put<int16_t>(entry, 30, 7);
    const Bytes answer = Answer(2562, 1, entry);
    BYTE record[60] = {};
    const auto* p = reinterpret_cast<const BYTE*>(answer.data());
    // The blanks around the code are ignored. Entry bytes move to other places in the 60-byte
    // record: 8 goes to 12 and 30 goes to 58.
    EXPECT_EQ(1, CopyIndexTickerEntry(" 000001 ", record, 60, p, static_cast<int>(answer.size())));
    int32_t copied;
    std::memcpy(&copied, record + 12, 4);
    EXPECT_EQ(111, copied);
    EXPECT_EQ(7, record[58]);
    // The count says one but the entry is cut: nothing is read past the data.
    EXPECT_EQ(0, CopyIndexTickerEntry("000001", record, 60, p, static_cast<int>(answer.size()) - 1));
}

// Points the main profile at a scratch file, so what one test writes there cannot reach the next.
// TearDown sets the plain file name again.
class ServerNoticeTest : public AnswerRoadTest {
protected:
    void SetUp() override {
        AnswerRoadTest::SetUp();
        SetMainProfilePath((testsupport::MakeScratchDir("notice") + "CorvelStar.ini").c_str());
    }
    void TearDown() override {
        SetMainProfilePath("CorvelStar.ini");
        AnswerRoadTest::TearDown();
    }
    // The answer is 72 bytes with the user name from 48 and the days left at 68, so the name must
    // stay below 20 characters to keep its terminator.
    Bytes Account(const char* user, int32_t days) {
        Bytes b = Answer(259);
        b.resize(72, '\0');
        std::memcpy(b.data() + 48, user, std::strlen(user));
        Put<int32_t>(b, 68, days);
        return b;
    }
    void Deliver(const Bytes& data) {
        CommNotify record = Event(data);
        road.OnDataEvent(&record);
    }
};

TEST_F(ServerNoticeTest, AccountReminderOnceADay) {
    // The reminder takes its day from the test clock, so the test moves that by 86400 seconds,
    // exactly one day, instead of waiting.
    timeutil::ScopedTestClock clock(1700000000000);
    Deliver(Account("trader", 31));
    EXPECT_EQ(nullptr, GetAccountReminder());
    Deliver(Account("trader", 30));
    CDlgPrompt* reminder = GetAccountReminder();
    ASSERT_NE(nullptr, reminder);
    const CString first("trader您好,您的帐户还有 30 天将要到期，请关注，谢谢！");
    EXPECT_EQ(first, reminder->GetNotice());
    EXPECT_TRUE(reminder->IsWindowVisible());
    reminder->ShowWindow(SW_HIDE);
    Deliver(Account("trader", 30));  // the same day: not again
    EXPECT_FALSE(reminder->IsWindowVisible());
    // A day later the same window shows again, with the text it was made with.
    clock.Advance(86400 * 1000LL);
    Deliver(Account("trader", 29));
    ASSERT_EQ(reminder, GetAccountReminder());
    EXPECT_TRUE(reminder->IsWindowVisible());
    EXPECT_EQ(first, reminder->GetNotice());
    reminder->ShowWindow(SW_HIDE);
    road.mainClass = false;
    clock.Advance(86400 * 1000LL);
    Deliver(Account("trader", 29));
    EXPECT_FALSE(reminder->IsWindowVisible());
    // Every account answer posts the start-up sub-code.
    const UINT nuvMain = RegisterWindowMessage("NUV_GET_NUVMAIN");
    // Five deliveries, five posts: the post does not depend on whether the reminder was shown.
    EXPECT_EQ(5u, road.posts.size());
    for (const auto& post : road.posts) EXPECT_EQ(nuvMain + kSubCodeAccountAnswer, post.second);
}

TEST_F(ServerNoticeTest, TextNoticesAndRedirects) {
    const Bytes empty = Answer(260);
    Bytes popup = Answer(260, 0, "hello");
    Put<int32_t>(popup, 16, 5);
    Put<int32_t>(popup, 4, 14);
    // Key 14 with 0x0F01 at 8 sends the text to the message pop-up; with both zero it goes to the
    // opening prompt. The text starts at 20 with its 32-bit length at 16, and an empty one shows
    // nothing.
    Put<int32_t>(popup, 8, 0x0F01);
    Bytes prompt = Answer(260, 0, "hi");
    Put<int32_t>(prompt, 16, 1000);  // a length past the data is cut to it
    Bytes redirect = Answer(270);
    redirect.resize(kServerRedirectSize, '\0');
    std::vector<std::string> popups;
    const HtmlPopupOpeners saved = GetHtmlPopupOpeners();
    GetHtmlPopupOpeners().showMessage = [&](const char* text) {
        popups.emplace_back(text);
        return TRUE;
    };
    for (const Bytes* data : std::initializer_list<const Bytes*>{&empty, &popup, &prompt, &redirect}) Deliver(*data);
    // Restored before the ASSERTs, since the opener refers to the local popups.
    GetHtmlPopupOpeners() = saved;
    EXPECT_EQ(std::vector<std::string>{"hello"}, popups);
    ASSERT_NE(nullptr, GetOpenPrompt(0));
    EXPECT_EQ(CString("hi"), GetOpenPrompt(0)->GetNotice());
    ASSERT_EQ(1u, road.posts.size());
    EXPECT_EQ(RegisterWindowMessage("NUV_GET_NUVMAIN") + kSubCodeServerRedirect, road.posts[0].second);
}

}  // namespace

// The frame's received files are file answers of the link rule, so none of
// them is handled from a link that may not deliver it.
TEST(ReceivedFileTypes, EveryReceivedFileTypeIsAFileAnswerOfTheLinkRule) {
    // A type listed as a received file but unknown to the link rule would not be held to the login
    // link, so this fails when kReceivedFileTypes grows alone.
    for (WORD type : kReceivedFileTypes) EXPECT_TRUE(linkasks::IsFileAnswerType(type)) << type;
    std::vector<BYTE> blockFile(8, 0);
    StoreUnaligned<WORD>(blockFile.data(), 1032);
    // Type 1032 alone is not a file: the key at 4 must be the block file key too, and it is still
    // zero here.
    EXPECT_FALSE(IsReceivedFileAnswer(blockFile.data(), 8));
    StoreUnaligned<int32_t>(blockFile.data() + 4, linkasks::kBlockFileKey);
    EXPECT_TRUE(IsReceivedFileAnswer(blockFile.data(), 8));
}
