/*
 * Feeds hand-made connection events to OnConnectionEvent and checks what comes of them: the login
 * wait dialog, tray activity, prompts, reconnect timers and messages posted to the frame.
 * EventRoad replaces the road's exits with recorders, so a test reads the outcome from its fields
 * instead of needing a main frame. The fixture names one connection and gives it the handle that
 * Event uses by default, which ties the events to it. The manager and the frame windows outlast a
 * fixture, so tear-down clears them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/DlgPrompt.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "platform/ui/WinApp.h"
#include "app/DirectoryTable.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "frames/FrameAnswerRoad.h"
#include "tests/frames/FrameWindowsReset.h"
#include "frames/TrayActivity.h"
#include "tests/frames/RecordingLocalChannel.h"
#include "platform/GuiTask.h"
#include "platform/ui/Wnd.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"

using namespace commtest;

namespace {

class EventRoad : public CFrameAnswerRoad {
public:
    std::vector<std::pair<UINT, WPARAM>> posts;
    std::vector<WORD> intake;
    DWORD loginLength = 0;
    const BYTE* loginData = nullptr;
    DWORD pairFirst = 0;

protected:
    BOOL PostToFrame(UINT m, WPARAM w, LPARAM) override { return posts.emplace_back(m, w), TRUE; }
    int OnConnectedLoginAnswer(const RelayRecord& answer, const DWORD* pair) override {
        loginLength = answer.m_dwTotal;
        // Keeps the pointer and not a copy, so a test can check that the login bytes were handed
        // on in place.
        loginData = answer.m_pData;
        pairFirst = pair[0];
        // No other hook returns 7, so a test can tell that the event's result is this hook's own.
        return 7;
    }
    void DispatchServerAnswer(const CommNotify* r, int, DWORD) override {
        WORD type;
        // The type is the packet's first two bytes; memcpy reads them without asking for
        // alignment.
        std::memcpy(&type, r->m_pData, 2);
        intake.push_back(type);
    }
    void ForwardToLocalChannel(const BYTE*, int) override {}
};

class ConnectionEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitask::SetGuiThread();
        ResetDirectoryCachesForTesting();
        SetProgramFolder(testsupport::MakeScratchDir("events").c_str());
        ASSERT_TRUE(AfxEnsureUiRuntime());  // the opening prompt is a window
        frametest::ResetFrameWindows();
        framestest::SetLocalChannel(0, 1);
        m_manager = GetCommManager();
        m_manager->CreateChannels(0x40009999, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0);
        // GetConnection also hands out the channel, through which the tests set the status text
        // and server type. The handle must equal the default of Event, or the events would not
        // belong to this connection.
        m_manager->GetConnection(1, &m_quotes)->m_hHandle = 0x11;
        std::strcpy(m_quotes->m_pConnection->Settings().m_szName, "行情1");
    }
    void TearDown() override {
        DestroyCommManager();
        frametest::ResetFrameWindows();
        framestest::SetLocalChannel(0, 1);
        ResetDirectoryCachesForTesting();
    }
    static CommNotify Event(DWORD code, DWORD handle = 0x11) {
        CommNotify record{};
        record.m_hConnection = handle;
        record.m_dwEvent = code;
        return record;
    }

    FakePluginScope m_fake;
    SteppedTimers m_timers;
    CCommManager* m_manager = nullptr;
    CCommChannel* m_quotes = nullptr;
    EventRoad road;
};

TEST_F(ConnectionEventsTest, FailureWithoutTextOnlyReportsTheNetwork) {
    ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr));
    // An old text is put in first, so the empty check below shows that a failure without text
    // clears it.
    m_quotes->m_statusText = "old";
    CommNotify record = Event(2);
    record.m_state = 1;  // final, yet without a text nothing more happens
    record.m_dwServerType = 258;
    EXPECT_EQ(0, road.OnConnectionEvent(0, &record));
    const CDlgWaitProgress* dialog = LoginWaitDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(CString("登录失败,服务器行情1:请查看网络"), dialog->GetStatusText());
    EXPECT_EQ(CString("登录失败,服务器行情1:请查看网络\r\n"), dialog->GetDetailText());
    EXPECT_EQ(0.0f, dialog->GetProgress());
    EXPECT_EQ(1, GetTrayActivityState().calls);
    // The tray is told of the failure as level -1, while the dialog's progress stands at 0.
    EXPECT_EQ(-1.0f, GetTrayActivityState().level);
    EXPECT_TRUE(m_quotes->m_statusText.IsEmpty());
    EXPECT_EQ(nullptr, GetOpenPrompt(0));
    EXPECT_TRUE(road.posts.empty());
}

// Both types store the text and stop the reconnect timer, but only 258 posts the connect command.
// The timer is started anew for each type, so the second pass does not rest on the first one's
// stop.
TEST_F(ConnectionEventsTest, FinalFailureWithText) {
    const DWORD timer = m_quotes->Handle();
    struct Case {
        DWORD type;
        size_t connectPosts;
    } cases[] = {{258, 1}, {0x0400, 0}};
    for (const Case& c : cases) {
        road.posts.clear();
        m_quotes->m_nServerType = static_cast<int>(c.type);
        m_manager->EnableReconnectTimers(true, c.type, true);
        ASSERT_TRUE(m_timers.Running(timer));
        CommNotify record = Event(2);
        record.m_state = 1;
        record.m_dwServerType = c.type;
        // m_text carries a pointer as an integer here; for event 4 the same field carries a
        // length.
        record.m_text = reinterpret_cast<uintptr_t>("密码错误");
        road.OnConnectionEvent(0, &record);
        EXPECT_EQ("密码错误", m_quotes->m_statusText) << c.type;
        ASSERT_EQ(c.connectPosts, road.posts.size()) << c.type;
        if (c.connectPosts) {
            EXPECT_EQ(kConnectCommand, road.posts[0].second);
        }
        EXPECT_FALSE(m_timers.Running(timer)) << c.type;
    }
    ASSERT_NE(nullptr, GetOpenPrompt(0));
    EXPECT_EQ(CString("密码错误"), GetOpenPrompt(0)->GetNotice());
}

TEST_F(ConnectionEventsTest, ProgressCloseAndLoginAnswer) {
    // Event 1 opens the wait dialog only on the first attempt; 256 sets its caption.
    CommNotify connecting = Event(1);
    road.OnConnectionEvent(0, &connecting);
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(kWaitConnecting, LoginWaitDialog()->m_nKind);
    EXPECT_TRUE(::IsWindowVisible(LoginWaitDialog()->GetSafeHwnd()));
    EXPECT_EQ(CString("行情1:正在尝试连接...\r\n"), LoginWaitDialog()->GetDetailText());
    CommNotify status = Event(256);
    status.m_state = reinterpret_cast<uintptr_t>("正在登录");
    road.OnConnectionEvent(0, &status);
    EXPECT_EQ(CString("正在登录"), LoginWaitDialog()->GetStatusText());

    // Event 16 closes the frame later, never inside the manager's call.
    CommNotify close = Event(16);
    road.OnConnectionEvent(0, &close);
    ASSERT_EQ(1u, road.posts.size());
    EXPECT_EQ(static_cast<UINT>(WM_CLOSE), road.posts[0].first);

    // Event 4 turns the record into a login answer: m_text, 5, becomes the length, m_pLogin the
    // data, and m_dwReceived, 9, the first value of the pair.
    const BYTE login[5] = {1, 2, 3, 4, 5};
    CommNotify connected = Event(4);
    connected.m_text = sizeof login;
    connected.m_pLogin = login;
    connected.m_dwReceived = 9;
    EXPECT_EQ(7, road.OnConnectionEvent(0, &connected));
    EXPECT_EQ(5u, road.loginLength);
    EXPECT_EQ(login, road.loginData);
    EXPECT_EQ(9u, road.pairFirst);

    CommNotify other = Event(4);
    EXPECT_EQ(0, road.OnConnectionEvent(1, &other));  // a non-zero wParam is ignored
    EXPECT_EQ(0, road.OnConnectionEvent(0, nullptr));
}

TEST_F(ConnectionEventsTest, DataEventsMoveTheProgress) {
    ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr));
    // The records below are complete, 40 of 40 bytes, so the kind is set first to keep the dialog
    // open for the checks.
    LoginWaitDialog()->m_nKind = kWaitKeepOpen;
    auto data = [](WORD type, DWORD handle) {
        CommNotify record = Event(32, handle);
        record.m_state = 4;
        record.m_dwTotal = 40;
        record.m_dwReceived = 40;
        return std::make_pair(record, type);
    };
    std::vector<BYTE> packet(40, 0);
    // Makes 0x77 the local channel's handle, so the third record comes from there. It still
    // reaches the intake but adds no tray call.
    framestest::SetLocalChannel(0x77, 1);
    for (auto [record, type] : {data(261, 0x11), data(2562, 0x11), data(261, 0x77)}) {
        // The three records share one buffer, so the type has to be written just before each call.
        std::memcpy(packet.data(), &type, 2);
        record.m_pData = packet.data();
        road.OnConnectionEvent(0, &record);
    }
    ASSERT_NE(nullptr, LoginWaitDialog());  // kept open by its kind
    EXPECT_EQ(1.0f, LoginWaitDialog()->GetProgress());  // 261; 2562 goes to the tray
    EXPECT_EQ(1, GetTrayActivityState().calls);  // 2562
    EXPECT_EQ(1.0f, GetTrayActivityState().level);
    EXPECT_EQ((std::vector<WORD>{261, 2562, 261}), road.intake);                   // all reach the intake
}

class PostTarget : public CWnd {
public:
    int received = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 5) ++received;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ConnectionEventsTest, PumpRunsOneWaitingMessage) {
    PostTarget target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    CommNotify pump = Event(512);
    MSG left{};
    // The queue must be empty here, or the first pump event would run a leftover message and
    // return 1 instead of 0.
    while (::PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
    }  // what earlier tests of the process posted
    EXPECT_EQ(0, road.OnConnectionEvent(0, &pump));
    target.PostMessage(WM_USER + 5);
    target.PostMessage(WM_USER + 5);
    // Two messages wait, and each pump event runs one of them and returns 1, so the count goes to
    // 1 and then to 2.
    EXPECT_EQ(1, road.OnConnectionEvent(0, &pump));
    EXPECT_EQ(1, target.received);
    EXPECT_EQ(1, road.OnConnectionEvent(0, &pump));
    EXPECT_EQ(2, target.received);
    target.DestroyWindow();
}

}  // namespace
