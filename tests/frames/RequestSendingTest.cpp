/*
 * Checks how requests reach a connection or the local channel, how answers are passed on to
 * windows, and how the tray icon follows both. The fixture builds a fresh communication manager
 * for each test over a fake plug-in. A test opens a class by writing a nonzero handle into its
 * connection, then reads the plug-in's counters, the recorded local calls or the messages its
 * windows received. Those messages go into one global list, so that the delivery order across
 * several windows can be compared.
 */
#include "comm/RequestSending.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/RequestSwitch.h"
#include "comm/CommManager.h"
#include "frames/TrayActivity.h"
#include "tests/frames/RecordingLocalChannel.h"
#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"

using namespace commtest;

namespace {

// Every window that receives "NUV Comm Data" notes itself and the wParam.
std::vector<std::pair<HWND, WPARAM>> g_received;

// RegisterWindowMessage gives the same number for the same text within a session, so these windows
// recognise the messages by name without a shared constant.
class ReceiverWnd : public CWnd {
public:
    LRESULT answerCompileData = 1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        static const UINT compileData = RegisterWindowMessage("Compile Data");
        if (message == commData) {
            g_received.emplace_back(GetSafeHwnd(), wParam);
            return 0;
        }
        // This reply lets a test choose whether the window takes the answer: with 0 from the alarm
        // list, the forwarding test expects it to get no "NUV Comm Data".
        if (message == compileData) return answerCompileData;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // ASSERT_TRUE returns from the enclosing function, so this has to be void. A failure ends
    // Create but not the test that called it.
    void Create() { ASSERT_TRUE(CreateEx(0, nullptr, "r", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr)); }
};

class RequestSendingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the thread that runs the test the GUI thread; the dropped worker request depends
        // on this.
        guitask::SetGuiThread();
        ResetTrayActivity();
        m_folder = testsupport::MakeScratchDir("frames");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_folder.c_str());
        SetServedMarketMask(-1, 0);
        framestest::SetLocalChannel(0, 1);
        // The recorder is a static object, so its calls would otherwise carry over from the test
        // before.
        framestest::LocalChannelCalls().clear();
        SetPageRequestsEnabled(1);
        SetLocalDataOption(1);
        g_received.clear();
        DestroyCommManager();  // start from a fresh manager whatever ran before in this process
        // Fetched after the destroy above, since a pointer taken earlier would refer to the old
        // manager.
        m_manager = GetCommManager();
        m_manager->CreateChannels(0x40009999, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0);
        m_fake.plugin.isConnect = 1;
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the manager goes while the fake
        // plug-in and the stepped timers are still in place.
        DestroyCommManager();
        framestest::SetLocalChannel(0, 1);
        ResetDirectoryCachesForTesting();
    }
    // The pointer starts as null and is returned unchecked; callers dereference it at once, so
    // they should ask only for classes that CreateChannels has set up.
    CCommChannel* Channel(int serverClass) {
        CCommChannel* channel = nullptr;
        m_manager->GetConnection(serverClass, &channel);
        return channel;
    }

    std::string m_folder;
    // Members are constructed before SetUp runs, so the fakes are already in place when the
    // manager creates its channels.
    FakePluginScope m_fake;
    SteppedTimers m_timers;
    CCommManager* m_manager = nullptr;
};

DataRequest QuoteRequest(WORD market) {
    DataRequest r;
    r.m_header.m_wType = 0x0A10;
    r.m_code.m_wMarket = market;
    return r;
}

// Both routes are open here: class 1 has a handle and the local channel would answer 5. The result
// of 0 therefore comes from the calling thread alone. The join comes before the checks, so result
// has been written by then.
TEST_F(RequestSendingTest, WorkerRequestsAreDropped) {
    Channel(1)->m_pConnection->m_hHandle = 0x11;
    framestest::SetLocalChannel(0x77, 5);
    const DataRequest r = QuoteRequest(0x1101);
    int result = -1;
    std::thread([&] { result = SendServerRequest(&r, sizeof r, 0, 1); }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_fake.plugin.sends, 0);
    EXPECT_TRUE(framestest::LocalChannelCalls().empty());
}

TEST_F(RequestSendingTest, LocalChannelTakesWhatNoConnectionCarries) {
    framestest::SetLocalChannel(0x77, 5);
    // Option 3 differs from the mode 1 used when the local channel is alone, so the extra field
    // tells the two cases apart.
    SetLocalDataOption(3);
    const DataRequest r = QuoteRequest(0x1101);
    // No quotes connection: the local channel alone, mode 1.
    EXPECT_EQ(SendServerRequest(&r, sizeof r, 0, 1), 5);
    ASSERT_EQ(framestest::LocalChannelCalls().size(), 1u);
    EXPECT_EQ(framestest::LocalChannelCalls()[0].code, kLocalAnswerRequest);
    EXPECT_EQ(framestest::LocalChannelCalls()[0].extra, 1u);

    // Connected: sent, and the local channel only with flag 1, in the option's mode.
    Channel(1)->m_pConnection->m_hHandle = 0x11;
    EXPECT_EQ(SendServerRequest(&r, sizeof r, 0, 1), 1);
    EXPECT_EQ(framestest::LocalChannelCalls().size(), 1u);
    // The plug-in still gets the request, which brings its sends to 2, but the return value is now
    // the local channel's 5 instead of 1.
    EXPECT_EQ(SendServerRequest(&r, sizeof r, kSendAlsoLocal, 1), 5);
    ASSERT_EQ(framestest::LocalChannelCalls().size(), 2u);
    EXPECT_EQ(framestest::LocalChannelCalls()[1].extra, 3u);
    EXPECT_EQ(m_fake.plugin.sends, 2);
    EXPECT_GT(GetTrayActivityState().calls, 0);
    EXPECT_EQ(GetTrayActivityState().level, 0.0f);

    // Turning page requests off stops both entry points even though class 1 still has its handle
    // and the local channel is still set.
    SetPageRequestsEnabled(0);
    EXPECT_EQ(SendServerRequest(&r, sizeof r, 0, 1), 0);
    EXPECT_EQ(SendRequestAuto(&r, sizeof r, 0, 1), 0);
    SetPageRequestsEnabled(1);
}

TEST_F(RequestSendingTest, OwnClassOnlyRefusesAServingConnection) {
    CCommChannel* quotes = Channel(1);
    quotes->m_pConnection->m_hHandle = 0x11;
    // Class 2 has no handle, so a request for it with market 0x4101 can go out only through class
    // 1, whose mask covers it. kSendOwnClassOnly rules out that substitute: the second call
    // returns 0 and the plug-in's count stays at 1.
    quotes->m_servedMask = 0x08;  // quotes serves futures
    const DataRequest r = QuoteRequest(0x4101);
    EXPECT_EQ(SendServerRequest(&r, sizeof r, 0, 2), 1);
    EXPECT_EQ(SendServerRequest(&r, sizeof r, kSendOwnClassOnly, 2), 0);
    EXPECT_EQ(m_fake.plugin.sends, 1);
}

TEST_F(RequestSendingTest, AutoSendNeedsAClass) {
    Channel(1)->m_pConnection->m_hHandle = 0x11;
    RequestHeader bare{};
    bare.m_wType = 0x0A10;
    // A class of -1 leaves the choice to the sender. A bare header has no market code to choose
    // by, so the answer is -1 and nothing is sent; the full request with market 0x1101 goes out
    // below.
    EXPECT_EQ(SendRequestAuto(&bare, sizeof bare, 0, -1), -1);
    EXPECT_EQ(m_fake.plugin.sends, 0);
    const DataRequest r = QuoteRequest(0x1101);
    EXPECT_EQ(SendRequestAuto(&r, sizeof r, 0, -1), 1);
}

TEST_F(RequestSendingTest, AnswersAreForwardedInOrder) {
    ReceiverWnd view, bar, browse, alarms, history, dialogA, dialogB;
    for (ReceiverWnd* w : {&view, &bar, &browse, &alarms, &history, &dialogA, &dialogB}) w->Create();
    Channel(1)->m_pConnection->m_hHandle = 0x11;
    RegisterOpenDialog(dialogA.GetSafeHwnd());
    RegisterOpenDialog(dialogB.GetSafeHwnd());
    RegisterOpenDialog(dialogA.GetSafeHwnd());
    UnregisterOpenDialog(dialogA.GetSafeHwnd());  // both registrations go
    // The registrations are now B, then A, while the expected list has A before B: the dialog
    // registered last is told first.
    RegisterOpenDialog(dialogA.GetSafeHwnd());

    AnswerReceivers to;
    to.view = view.GetSafeHwnd();
    to.bar = bar.GetSafeHwnd();
    to.browseDialog = browse.GetSafeHwnd();
    to.alarmList = alarms.GetSafeHwnd();
    to.historyWindow = history.GetSafeHwnd();
    CommNotify fromFutures;
    // Any handle other than the quotes handle 0x11 will do here. The view then gets wParam 1, and
    // 0 when the answer comes from 0x11 further down.
    fromFutures.m_hConnection = 0x22;
    ForwardAnswer(to, &fromFutures);
    const std::vector<std::pair<HWND, WPARAM>> expected = {
        {view.GetSafeHwnd(), 1},
        {bar.GetSafeHwnd(), reinterpret_cast<WPARAM>(bar.GetSafeHwnd())},
        {browse.GetSafeHwnd(), 1},
        {alarms.GetSafeHwnd(), 0},
        {history.GetSafeHwnd(), 0},
        {dialogA.GetSafeHwnd(), 0},
        {dialogB.GetSafeHwnd(), 0}};
    EXPECT_EQ(g_received, expected);

    g_received.clear();
    alarms.answerCompileData = 0;
    CommNotify fromQuotes;
    fromQuotes.m_hConnection = 0x11;
    ForwardAnswer(to, &fromQuotes);
    // Stops the test before the index below could read an empty vector.
    ASSERT_FALSE(g_received.empty());
    EXPECT_EQ(g_received[0].second, 0u);
    for (const auto& r : g_received) EXPECT_NE(r.first, alarms.GetSafeHwnd());
    // Unregistered before the windows go out of scope at the closing brace, so that no
    // registration outlives its window.
    UnregisterOpenDialog(dialogA.GetSafeHwnd());
    UnregisterOpenDialog(dialogB.GetSafeHwnd());
}

TEST_F(RequestSendingTest, StoredAnswersFollowTheLocalDataOption) {
    framestest::SetLocalChannel(0x77, 1);
    RequestHeader quote{}, other{};
    quote.m_wType = 0x0A10;
    other.m_wType = 0x0B01;
    // With option 0 the type 0x0A10 is still stored while 0x0B01 is refused with 0; option 1 lets
    // the second type through as well.
    SetLocalDataOption(0);
    EXPECT_EQ(ForwardAnswerToLocalChannel(&quote, sizeof quote, sizeof quote), 1);
    EXPECT_EQ(ForwardAnswerToLocalChannel(&other, sizeof other, sizeof other), 0);
    SetLocalDataOption(1);
    EXPECT_EQ(ForwardAnswerToLocalChannel(&other, sizeof other, sizeof other), 1);
    EXPECT_EQ(framestest::LocalChannelCalls().back().code, kLocalStoreAnswer);
    EXPECT_TRUE(AlwaysStoredLocally(0x0503));
    EXPECT_FALSE(AlwaysStoredLocally(0x0506));
}

TEST_F(RequestSendingTest, ReconnectAndDisconnectAll) {
    CCommConnection* quotes = Channel(1)->m_pConnection.get();
    // The connection attempt fails and writes no handle, so the connection stays closed and the
    // tray level becomes -1.
    m_fake.plugin.connectResult = 0;
    m_fake.plugin.writeHandle = false;
    ReconnectQuotes(quotes);
    EXPECT_EQ(m_fake.plugin.connects, 1);
    EXPECT_EQ(GetTrayActivityState().level, -1.0f);
    quotes->m_hHandle = 0x11;
    ReconnectQuotes(quotes);  // has a handle: nothing
    EXPECT_EQ(m_fake.plugin.connects, 1);
    // Set by hand, so that the check after DisconnectAll sees the flag being cleared and not one
    // that was never set.
    SetClassConnected(1, 1);
    DisconnectAll();
    EXPECT_EQ(quotes->m_hHandle, 0u);
    EXPECT_EQ(IsClassConnected(1), 0);
    EXPECT_FALSE(m_timers.Running(Channel(1)->Handle()));
}

TEST_F(RequestSendingTest, LoginTextsAndAlternateChannel) {
    // Without a notification the answer depends on the quotes connection: true while it has no
    // handle, false once it has one. A notification carrying the local handle 0x77 gives true even
    // while quotes is open.
    EXPECT_TRUE(IsAlternateChannel(nullptr));
    CCommConnection* quotes = Channel(1)->m_pConnection.get();
    quotes->m_hHandle = 0x11;
    std::strcpy(quotes->Settings().m_szUser, "trader");
    EXPECT_FALSE(IsAlternateChannel(nullptr));
    EXPECT_EQ(std::string(GetLoginUser().GetString()), "trader");
    framestest::SetLocalChannel(0x77, 1);
    CommNotify local;
    local.m_hConnection = 0x77;
    EXPECT_TRUE(IsAlternateChannel(&local));
    EXPECT_TRUE(IsClassOpen(1));
    EXPECT_FALSE(IsClassOpen(2));
}

}  // namespace

namespace {

TEST_F(RequestSendingTest, TrayIconShowsTheConnectionAndAnimatesWhileDataFlows) {
    ResetTrayActivity();
    // With no class connected the icon is Disconnected whatever the level. This call also counts
    // towards the total checked at the end: 1 here, 7 in the loop and 1 for the failure make 9.
    SetTrayActivity(0.5f);
    EXPECT_EQ(GetTrayActivityState().icon, TrayIcon::Disconnected);
    SetClassConnected(1, 1);
    std::vector<TrayIcon> shown;
    // The four steps at 0.5 run Idle, Busy, Done and back to Idle, a cycle of three. A level of
    // 1.0 goes to Done and 0.0 goes back to Idle.
    for (float level : {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f}) {
        SetTrayActivity(level);
        shown.push_back(GetTrayActivityState().icon);
    }
    // Each call is one step of the animation; 1.0 stays done.
    EXPECT_EQ(shown, (std::vector<TrayIcon>{TrayIcon::Idle, TrayIcon::Busy, TrayIcon::Done, TrayIcon::Idle,
                                            TrayIcon::Done, TrayIcon::Done, TrayIcon::Idle}));
    // A level of -1 marks a failure; with class 1 still flagged as connected the icon is
    // FailedAllConnected and not Disconnected.
    SetTrayActivity(-1.0f);
    EXPECT_EQ(GetTrayActivityState().icon, TrayIcon::FailedAllConnected);
    EXPECT_EQ(GetTrayActivityState().calls, 9);
}

}  // namespace
