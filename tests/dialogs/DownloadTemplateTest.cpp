// Download templates: kept by class and slot, their send, drop and idle
// timers, the end marker that closes a batch, and a batch over the real
// communication plug-in to the loopback quote server, whose answers reach
// the main window.
#include "dialogs/DataDownloadTempl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "chart/framework/RequestPackets.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "dialogs/DownloadSchedule.h"
#include "platform/DynLib.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/comm/CommFixtures.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/quoteserver/QuoteServer.h"

namespace {

// Limit for one wait in the loopback test. The loop counts it down in steps of 10, so 8000 allows
// 800 passes of the event loop before a wait gives up.
constexpr int kWaitMs = 8000;

// The main window: counts the answers the templates hand it and keeps the
// first word of each complete one.
class MainWindow : public CWnd {
public:
    std::vector<WORD> answers;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        // An answer comes with wParam 0 and a record in lParam. The tests below also send this
        // message with other wParam values as commands to a template; such forms fall through to
        // the base class here.
        if (message == commData && wParam == 0 && lParam) {
            const auto* record = reinterpret_cast<const CommNotify*>(lParam);
            WORD type = 0;
            // An answer without data, or with fewer than two bytes, still gets an entry, of type
            // 0, so the size of the list counts those too. The copy by memcpy makes no demand on
            // the alignment of the data.
            if (record->m_pData && record->m_dwTotal >= 2) std::memcpy(&type, record->m_pData, 2);
            answers.push_back(type);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The main connection's notify window: its events go to a recording sink.
class NotifyWindow : public CWnd {
public:
    commtest::RecordingSink sink;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        if (message == commData) return GetCommManager()->OnCommData(&sink, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The record points into bytes, which must outlive it.
CommNotify Answer(const std::string& bytes) {
    CommNotify record;
    record.m_dwEvent = kCommEventData;
    record.m_state = kCommDataComplete;
    // Total and received are both the full size, so the record reads as an answer that has arrived
    // whole; the marker gives 4 and 4.
    record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(bytes.size());
    record.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
    return record;
}

// The length is given because the text holds zero bytes: without it the string would stop after
// two. Read as a little-endian word, the first two bytes are 0x1905, the type the main window
// notes for a marker.
const std::string kMarker("\x05\x19\x00\x00", 4);

class DownloadTemplateTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        guitask::SetGuiThread();
        GetSiteBlock() = SiteBlock();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        ASSERT_TRUE(notify.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        app.m_pMainWnd = &main;
    }
    // Templates go before the connection manager whose links they use. The wait's condition is
    // never true, so it serves messages for its full 30 ms while both windows still exist to
    // receive late events. The main window pointer is cleared before the window it points to is
    // destroyed.
    void TearDown() override {
        DestroyDownloadTemplates();
        DownloadTemplateLookupSlot() = nullptr;
        SetDownloadScheduleCheck(nullptr);
        if (CCommManager* manager = GetCommManager()) manager->CloseAll();
        DestroyCommManager();
        guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(30));
        app.m_pMainWnd = nullptr;
        notify.DestroyWindow();
        main.DestroyWindow();
        timeutil::SetClockForTesting(nullptr);
        GetSiteBlock() = SiteBlock();
        MarketTest::TearDown();
    }
    // The process-wide quote connection to address:port (not connected).
    void MakeMainConnection(const char* address, WORD port) {
        SiteBlock site;
        // The site's current server and the single record in the ini file carry the same name. The
        // site block is a local one, handed to the ini writer; the process-wide block stays as
        // SetUp left it.
        std::strcpy(SiteCurrentServerName(site, 1), "行情1");
        commtest::WriteCommunicationIni(std::string(GetDirectory(DIR_SETTING).GetString()),
                                        {commtest::ServerRecord("行情1", address, port)}, site);
        GetCommManager()->CreateChannels(HandleFromHwnd(notify.GetSafeHwnd()), 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
    }

    // Declared first, so it is destroyed last and the fake plug-in outlives the application object
    // and both windows. Its connect counter shows whether a template tried to open a link.
    commtest::FakePluginScope fake;
    CWinApp app{"下载模板测试"};
    MainWindow main;
    NotifyWindow notify;
};

TEST_F(DownloadTemplateTest, TemplatesAreKeptByClassAndSlot) {
    InstallDownloadTemplates();
    CDataDownloadTempl* first = GetDataDownloadTemplate(1, 2, 0);
    ASSERT_NE(nullptr, first);
    // The interval is no part of the key: asking again with 5000 finds the template made with 0,
    // and its interval stays 0. A change of class from 1 to 2 does give another template.
    EXPECT_EQ(first, GetDataDownloadTemplate(1, 2, 5000));
    EXPECT_EQ(0, first->IdleInterval());
    EXPECT_NE(first, GetDataDownloadTemplate(2, 2, 0));
    EXPECT_FALSE(first->IsWindowVisible());
    // The start-up check makes the standard set, the last three with an
    // idle interval of five minutes.
    EXPECT_EQ(0, CheckDownloadSchedule(-1));
    // This asks with 0 and still reads 300000, so the template already existed and was made by the
    // schedule check. The check also left the earlier template for class 1, slot 2 in place, as
    // the lookup two lines on shows.
    EXPECT_EQ(300000, GetDataDownloadTemplate(1, 6, 0)->IdleInterval());
    EXPECT_EQ(0, GetDataDownloadTemplate(1, 3, 0)->IdleInterval());
    EXPECT_EQ(first, GetDownloadTemplate(1, 2));
    ManageDownloadTemplates(1);
    EXPECT_TRUE(first->IsWindowVisible());
    // Cancel hides the window and leaves the template alive: the next lookup returns the same
    // pointer, so code that holds it can go on using it.
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_EQ(first, GetDataDownloadTemplate(1, 2, 0));
    EXPECT_EQ("外盘", CDataDownloadTempl::GetServerClassTitle(6));
    EXPECT_EQ("", CDataDownloadTempl::GetServerClassTitle(3));
}

TEST_F(DownloadTemplateTest, StartAndDropTimers) {
    CDataDownloadTempl* t = GetDataDownloadTemplate(1, 1, 0);
    ASSERT_NE(nullptr, t);
    // Without saved copies a restart only drops the link 300 ms later.
    t->StartSend(1);
    EXPECT_TRUE(t->IsTimerRunning(CDataDownloadTempl::kDropTimer));
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kSendTimer));
    EXPECT_EQ(0u, t->PendingCount());
    // The handler is called directly with the timer's window id, so the test does not have to wait
    // out the 300 ms. A drop tick must also stop its own timer.
    t->OnTemplateTimer(t->TimerId(CDataDownloadTempl::kDropTimer));
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kDropTimer));

    // With a saved copy the restart sends it again.
    t->SaveRequestCopy(TemplateBlock{1, 2, 3});
    t->StartSend(1);
    EXPECT_EQ(1u, t->PendingCount());
    EXPECT_TRUE(t->IsTimerRunning(CDataDownloadTempl::kSendTimer));
    // A queued block arms nothing by itself; an empty pack queues nothing.
    t->Reset();
    t->QueueRequest(TemplateBlock{4}, 4096);
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kSendTimer));
    t->PackAndQueue({}, 4096);
    // The count goes from 1 after the restart to 0 at the reset, to 1 with the queued block, and
    // stays 1 after the empty pack. The stopped send timer likewise shows that the reset cancelled
    // the one armed by the restart.
    EXPECT_EQ(1u, t->PendingCount());
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kSendTimer));
    // The reset message forgets everything.
    static const UINT commData = RegisterWindowMessage("NUV Comm Data");
    // The reset is the registered message with its own id as wParam, which keeps it apart from 0,
    // the form that carries an answer.
    t->SendMessage(commData, commData, 0);
    EXPECT_EQ(0u, t->PendingCount());
    EXPECT_EQ(0u, t->SavedCount());
}

TEST_F(DownloadTemplateTest, OnlyAFourByteMarkerEndsABatchAndEveryAnswerReachesTheMainWindow) {
    CDataDownloadTempl* t = GetDataDownloadTemplate(1, 1, 0);
    ASSERT_NE(nullptr, t);
    // Nothing is queued, yet one item is outstanding afterwards: the closing marker is counted
    // even for an empty batch.
    t->SendPending(t->Connection());
    ASSERT_EQ(1, t->Outstanding());
    const std::string sixBytes = kMarker + std::string(2, '\0');  // the record points into it
    // These six bytes begin with the same word as the marker, so a test of the type alone would
    // end the batch too early. The length has to be 4 as well.
    CommNotify six = Answer(sixBytes);
    t->OnConnectionEvent(&six);
    EXPECT_EQ(1, t->Outstanding());
    CommNotify marker = Answer(kMarker);
    t->OnConnectionEvent(&marker);
    EXPECT_EQ(0, t->Outstanding());
    // Without an idle interval the link stays until something drops it.
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kIdleTimer));
    // Both answers are passed on, whether or not they end the batch. The status line then
    // describes the later one, with its type in hex and its 4 of 4 bytes.
    EXPECT_EQ((std::vector<WORD>{0x1905, 0x1905}), main.answers);
    EXPECT_EQ("1905,0,4 / 4", std::string(t->StatusText().GetString()));
}

TEST_F(DownloadTemplateTest, IdleTimerKeepsALinkWithRecentData) {
    int64_t now = int64_t{1700000000} * 1000;
    // The template reads this clock instead of the real one, so five minutes pass by adding to a
    // variable. The clock refers to a local of this test, which is why the fixture has to take it
    // out again.
    timeutil::SetClockForTesting([&now] { return now; });
    CDataDownloadTempl* t = GetDataDownloadTemplate(1, 5, 300000);
    ASSERT_NE(nullptr, t);
    t->SendPending(t->Connection());
    CommNotify marker = Answer(kMarker);
    t->OnConnectionEvent(&marker);
    ASSERT_TRUE(t->IsTimerRunning(CDataDownloadTempl::kIdleTimer));
    // 30000 ms since the last data is below the interval of 300000, so the tick keeps the link and
    // the timer. The next step brings the gap to 330000, and that tick drops the link and stops
    // the timer.
    now += 30 * 1000;
    t->OnTemplateTimer(t->TimerId(CDataDownloadTempl::kIdleTimer));
    EXPECT_TRUE(t->IsTimerRunning(CDataDownloadTempl::kIdleTimer));
    EXPECT_NE("网络已断！", std::string(t->StatusText().GetString()));
    now += 5 * 60 * 1000;
    t->OnTemplateTimer(t->TimerId(CDataDownloadTempl::kIdleTimer));
    EXPECT_FALSE(t->IsTimerRunning(CDataDownloadTempl::kIdleTimer));
    EXPECT_EQ("网络已断！", std::string(t->StatusText().GetString()));
}

TEST_F(DownloadTemplateTest, AServerListWithoutServersDropsThePendingBlocks) {
    MakeMainConnection("10.0.0.1", 7001);
    CDataDownloadTempl* t = GetDataDownloadTemplate(1, 6, 0);
    ASSERT_NE(nullptr, t);
    t->SetServerListFile("userCheckAddr.cfg");
    t->QueueRequest(TemplateBlock{1, 2}, 4096);
    // The count is taken after the main connection is set up, so any connect made there does not
    // disturb the comparison; only the template's tick lies between the two readings.
    const int connects = fake.plugin.connects;
    t->OnTemplateTimer(t->TimerId(CDataDownloadTempl::kSendTimer));
    EXPECT_EQ(0u, t->PendingCount());
    EXPECT_EQ(connects, fake.plugin.connects);

    // With servers listed the template connects to the default one.
    testsupport::WriteFileBytes(path::ToNative(std::string(GetDirectory(DIR_SETTING).GetString()) + "servers.cfg"),
                                "[TCP/IP]\r\n默认项=2\r\nAddress1=10.0.0.5\r\nPort1=7005\r\nAddress2=10.0.0.6\r\nPort2=7006\r\n");
    // A fresh slot is needed because a template keeps the first list file it is given. The second
    // call below proves it: had it taken effect, the block would be dropped as in the first half.
    t = GetDataDownloadTemplate(1, 5, 0);
    ASSERT_NE(nullptr, t);
    t->SetServerListFile("servers.cfg");
    t->SetServerListFile("userCheckAddr.cfg");  // the first file stays
    t->QueueRequest(TemplateBlock{1, 2}, 4096);
    t->OnTemplateTimer(t->TimerId(CDataDownloadTempl::kSendTimer));
    ASSERT_NE(nullptr, t->Connection());
    EXPECT_STREQ("10.0.0.6", t->Connection()->Settings().m_szAddress);
    EXPECT_EQ(7006, t->Connection()->Settings().m_wPort);
    // The block stays queued after the connect, because a batch is sent on the link's login and
    // not when the link is opened.
    EXPECT_EQ(1u, t->PendingCount());
    CString caption;
    t->GetWindowText(caption);
    // The caption joins the class title, the slot, the server name of the main connection and the
    // port picked from the list file.
    EXPECT_EQ("行情-5-行情1:7006", std::string(caption.GetString()));
}

TEST_F(DownloadTemplateTest, ABatchGoesByASecondConnectionAndItsAnswersReachTheMainWindow) {
    CCommDll::SetFactory(nullptr);  // the real plug-in
    QuoteServer server;
    ASSERT_NE(0, server.Start());
    CDynLib recv;
    // Loading the plug-in here first makes a missing library fail at once with the loader's
    // message, not later as a wait that runs out.
    recv.Load("Recv.dll");
    ASSERT_TRUE(recv.IsLoaded()) << dynlib::LastError();
    MakeMainConnection("127.0.0.1", server.Port());
    ASSERT_TRUE(GetCommManager()->GetConnection(1)->Connect());
    // Serves the window timers and the plug-in's events until done.
    auto wait = [](const std::function<bool()>& done) {
        for (int waited = 0; waited < kWaitMs; waited += 10) {
            if (done()) return true;
            ProcessPendingEvents(10);
        }
        // One more look after the last pass, so a condition that came true during that pass still
        // counts.
        return done();
    };
    ASSERT_TRUE(wait([&] { return server.LoginCount() == 1; }));

    CDataDownloadTempl* t = GetDataDownloadTemplate(1, 1, 0);
    ASSERT_NE(nullptr, t);
    TemplateBlock request(20, 0);
    const WORD type = 259;
    std::memcpy(request.data(), &type, sizeof type);
    // The record holds a pointer to this list, so the list must live until the message is handled.
    // SendMessage returns only after that, which is also why the pending count can be checked
    // right away.
    TemplateBlockList requests{request};
    TemplateRequestRecord record;
    record.m_dOption = 4096.0;
    record.m_pRequests = &requests;
    static const UINT commData = RegisterWindowMessage("NUV Comm Data");
    t->SendMessage(commData, kTemplatePackAndQueue, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(1u, t->PendingCount());
    EXPECT_TRUE(t->IsTimerRunning(CDataDownloadTempl::kSendTimer));

    // The send timer connects a second link; the batch goes on its login,
    // then the marker, which comes back.
    ASSERT_TRUE(wait([&] { return server.LoginCount() == 2; }));
    // All three conditions are needed: nothing is outstanding before the batch goes out either, so
    // that test alone could pass too early.
    ASSERT_TRUE(wait([&] { return t->Outstanding() == 0 && t->PendingCount() == 0 && main.answers.size() >= 2; }));
    const std::vector<RecordedRequest> seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    // The block travels inside a multi-request packet, but its answer comes back under its own
    // type, 259. The marker is sent last and its echo arrives last, which is what lets it close
    // the batch.
    EXPECT_EQ(kMultiRequestType, seen[0].type);
    EXPECT_EQ(kMarker, seen[1].bytes);
    EXPECT_EQ(259, main.answers.front());
    EXPECT_EQ(0x1905, main.answers.back());
}

}  // namespace
