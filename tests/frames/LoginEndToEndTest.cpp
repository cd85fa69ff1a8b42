// A login through the real communication plug-in against the loopback quote
// server, on 127.0.0.1 only: the login answer and its configuration text,
// the class log-in follow-up with its initial transfer, and the server's
// code-table package applied by the package worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "comm/CommManager.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/InfoTreeAnswer.h"
#include "frames/InitPackageQueue.h"
#include "frames/ServerSettingsWorker.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Wnd.h"
#include "tests/comm/CommFixtures.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/quoteserver/QuoteServer.h"

using namespace marketfixtures;

namespace {

constexpr int kWaitMs = 8000;

// The configuration text the server sends with its login answer (GBK).
const char* const kConfigText =
    "[首页超文本]\r\n首页超文本=http://home\r\n"
    "[个股资料]\r\n网上个股资料=f10\r\n"
    "[用户权限]\r\n限制查看=FunList=11;13\r\n";

// Only the posting is replaced here. Transfer requests keep their real implementation and go out
// over the link, which lets the test look for them on the server.
class E2ERoad : public CFrameAnswerRoad {
public:
    std::vector<std::pair<WPARAM, LPARAM>> posts;

protected:
    BOOL PostToFrame(UINT, WPARAM w, LPARAM l) override { return posts.emplace_back(w, l), TRUE; }
};

// The window the plug-in's events arrive at; it hands them to the road.
class NotifyWnd : public CWnd {
public:
    // While this is null, events fall through to the default handling. TearDown sets it back to
    // null before the manager is destroyed, so late events no longer reach the road.
    E2ERoad* road = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        if (message == commData && road) return GetCommManager()->OnCommData(road, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class LoginEndToEndTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        guitask::SetGuiThread();
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        frametest::ResetFrameWindows();
        GetLoginValues().Reset();
        SetServedMarketMask(-1, 0);
        GetSiteBlock() = SiteBlock();
        // Shortens the package worker's pause for the test; TearDown puts 1000 ms back.
        SetInitPackagePause(std::chrono::milliseconds(5));
        m_recv.Load("Recv.dll");
        ASSERT_TRUE(m_recv.IsLoaded()) << dynlib::LastError();
        // A popup without WS_VISIBLE is never shown. The window exists only to have a handle that
        // messages can be sent to.
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_window.road = &m_road;
    }
    // Taken down from the consumers to the source: first the workers, then the connections, the
    // road's link to the window and the manager. The window outlives the manager, and the server
    // stops last.
    void TearDown() override {
        EXPECT_TRUE(WaitForServerSettingsWorkers(std::chrono::seconds(5)));
        EXPECT_TRUE(StopInitPackageWorker());
        SetInitPackagePause(std::chrono::milliseconds(1000));
        if (CCommManager* manager = GetCommManager()) manager->CloseAll();
        m_window.road = nullptr;
        DestroyCommManager();
        // The predicate is never true, so messages are served for the full 30 ms and what is still
        // queued is handled while the window exists.
        guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(30));
        m_window.DestroyWindow();
        m_server.Stop();
        GetLoginValues().Reset();
        SetRightsMarkets({});
        SetServedMarketMask(-1, 0);
        frametest::ResetFrameWindows();
        SetMainProfilePath("CorvelStar.ini");
        MarketTest::TearDown();
    }
    // Events arrive as window messages on this thread, so the wait has to keep serving them; a
    // plain sleep would hold up the very thing being waited for.
    bool WaitFor(const std::function<bool()>& pred) {
        return guitask::WaitServingGui(pred, std::chrono::milliseconds(kWaitMs));
    }
    bool Found(uint16_t type, const char* code) {
        const StockCode c = Code(type, code);
        return FindStock(&c, false) != nullptr;
    }
    bool HasRequest(uint16_t type) {
        for (const RecordedRequest& r : m_server.Requests())
            if (r.type == type) return true;
        return false;
    }

    // The options must be complete when the server is constructed, so a lambda called on the spot
    // builds them inside the initializer.
    QuoteServer m_server{[] {
        QuoteServerOptions options;
        options.login.serverId = 4242;
        options.login.text = kConfigText;
        return options;
    }()};
    CDynLib m_recv;
    commtest::SteppedTimers m_timers;
    // Declared before m_window and therefore destroyed after it, so the window's road pointer
    // never outlives the road.
    E2ERoad m_road;
    NotifyWnd m_window;
};

TEST_F(LoginEndToEndTest, LoginTransferAndPackages) {
    // The client holds an older Shanghai table.
    AddMarket(0x1100, NumberedCodes(0x1101, 2));
    ASSERT_NE(0, m_server.Start());
    SiteBlock site;
    site.m_byAutoConnect = 1;
    std::strcpy(SiteCurrentServerName(site, 1), "行情1");
    // Written after Start, because the port is known only then, and before CreateChannels, so that
    // the channels find the server in it.
    commtest::WriteCommunicationIni(std::string(GetDirectory(DIR_SETTING).GetString()),
                                    {commtest::ServerRecord("行情1", "127.0.0.1", m_server.Port())}, site);
    GetCommManager()->CreateChannels(HandleFromHwnd(m_window.GetSafeHwnd()), 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
    // The timers are stepped by hand in this fixture, so the connection needs this tick to get
    // under way.
    m_timers.Tick();

    const UINT nuvMain = RegisterWindowMessage("NUV_GET_NUVMAIN");
    // Both conditions are needed: the post shows that the login succeeded, and only idle workers
    // make sure that the configuration text has been applied.
    ASSERT_TRUE(WaitFor([&] { return !m_road.posts.empty() && RunningServerSettingsWorkers() == 0; }));
    EXPECT_EQ("4242", std::string(GetPrivateProfileCString("服务器标识", "行情1", "", GetMainProfilePath()).GetString()));
    EXPECT_EQ("http://home", GetLoginValues().HomePageText());
    EXPECT_TRUE(GetLoginValues().IsFunctionAllowed(13));
    EXPECT_EQ("f10", std::string(GetPrivateProfileCString("个股资料", "网上个股资料", "",
                                                          GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString()));
    ASSERT_EQ(1u, m_road.posts.size());
    EXPECT_EQ(nuvMain + 103, m_road.posts[0].first);
    EXPECT_EQ(0x0009, m_road.posts[0].second & 0xFFFF);

    // The frame starts the quote server's initial transfer.
    m_road.OnGetMainWindow(m_road.posts[0].first, m_road.posts[0].second);
    ASSERT_TRUE(WaitFor([&] { return HasRequest(257) && HasRequest(259); }));
    // The first code-table request is the quote server's and lists the
    // cached Shanghai table with its stamp; the futures class the server
    // also serves asks for its tables without any.
    for (const RecordedRequest& r : m_server.Requests()) {
        if (r.type != 257) continue;
        // 32 bytes are just enough for the last field read below, the four-byte stamp at offset
        // 28. The fields are copied out with memcpy because their place in the string promises no
        // alignment.
        ASSERT_GE(r.bytes.size(), 32u);
        uint16_t count, type;
        uint32_t stamp;
        std::memcpy(&count, r.bytes.data() + 20, 2);
        std::memcpy(&type, r.bytes.data() + 24, 2);
        std::memcpy(&stamp, r.bytes.data() + 28, 4);
        EXPECT_EQ(1, count);
        EXPECT_EQ(0x1100, type);
        EXPECT_EQ(0x12345678u, stamp);
        break;
    }

    // The server's package brings both markets.
    ASSERT_TRUE(WaitFor([&] { return Found(0x1201, "000002") && ProcessedInitPackages() > 0; }));
    EXPECT_TRUE(Found(0x1101, "600036"));
    // The cached tables load back.
    MarketWriteLock lock;
    for (MarketType type : {0x1100, 0x1200}) {
        MarketInfo* market = GetMarketInfo(type);
        ASSERT_NE(nullptr, market);
        EXPECT_TRUE(files::IsFile(market->GetCachePath("int").GetString())) << std::hex << type;
        EXPECT_EQ(1, MarketInfo::LoadCodeTableCache(market)) << std::hex << type;
    }
}

}  // namespace

namespace {

// The text starts at offset 43 and its length is stored at offset 35. The size check keeps substr
// from throwing on a short record, and a length beyond the end is cut to what is there; a record
// of exactly 43 bytes gives an empty text.
std::string ServiceRequestText(const RecordedRequest& r) {
    if (r.bytes.size() < 43) return {};
    uint32_t length = 0;
    std::memcpy(&length, r.bytes.data() + 35, 4);
    return r.bytes.substr(43, length);
}

TEST_F(LoginEndToEndTest, InformationTreeOverTheLink) {
    ASSERT_NE(0, m_server.Start());
    const std::string setting = GetDirectory(DIR_SETTING).GetString();
    auto write = [&](const std::string& name, const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(setting + name), text);
    };
    // The four templates nest: each entry goes into SubItem.txt, a heading and its entries into
    // Body.txt, and the result into Main.txt. A heading 资讯 with the entry 财经要闻 thus becomes
    // "资讯:<li>财经要闻</li>" inside the list.
    write("Main.txt", "<ul>@@@Body@@@</ul>");
    write("Item.txt", "@@@Item@@@");
    write("SubItem.txt", "<li>@@@SubItem@@@</li>");
    write("Body.txt", "@@@Item@@@:@@@SubItem@@@");
    SiteBlock site;
    site.m_byAutoConnect = 1;
    std::strcpy(SiteCurrentServerName(site, 1), "行情1");
    CommSettings record = commtest::ServerRecord("行情1", "127.0.0.1", m_server.Port());
    std::strcpy(record.m_szUser, "alice");
    commtest::WriteCommunicationIni(setting, {record}, site);
    GetCommManager()->CreateChannels(HandleFromHwnd(m_window.GetSafeHwnd()), 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
    m_timers.Tick();
    ASSERT_TRUE(WaitFor([&] { return !m_road.posts.empty() && RunningServerSettingsWorkers() == 0; }));
    // The group text becomes the front of the page's file name, here 金牌leftinfo.htm.
    GetLoginValues().SetUserGroupText("金牌");
    const UINT done = RegisterWindowMessage("NUV_GET_NUVMAIN") + kSubCodeInfoTreeDone;
    // Counts only posts with the tree's own code, because the login's post is already in the same
    // list.
    auto notices = [&] {
        return std::count_if(m_road.posts.begin(), m_road.posts.end(), [&](const auto& p) { return p.first == done; });
    };
    auto serviceRequests = [&] {
        std::vector<std::string> texts;
        for (const RecordedRequest& r : m_server.Requests())
            if (r.type == 0x0C0A) texts.push_back(ServiceRequestText(r));
        return texts;
    };

    // The announcement makes the client ask with the user and stamp 0.
    ASSERT_EQ(1, m_server.Push(BuildInfoTreeNotice()));
    ASSERT_TRUE(WaitFor([&] { return notices() == 1; }));
    ASSERT_EQ(1u, serviceRequests().size());
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01"
    // directly before "1", "alice" or "0" would be read as one longer number.
    EXPECT_EQ(std::string("2\x01" "1\x01vc_user_no\x01l_crc_zx\x01" "alice\x01" "0\x01"), serviceRequests()[0]);
    const std::string page = setting + "金牌leftinfo.htm";
    // Made from the server's cells: a foreign page.
    EXPECT_EQ(foreignpage::Mark("<ul>资讯:<li>财经要闻</li>\r\n<li>个股点评</li>\r\n\r\n公告:<li>交易所公告</li>\r\n"
                                "<li>券商公告</li>\r\n\r\n</ul>"),
              testsupport::ReadFileBytes(path::ToNative(page)));

    // The next announcement sends the stored stamp; "-1" changes nothing.
    write("金牌leftinfo.htm", "kept");
    ASSERT_EQ(1, m_server.Push(BuildInfoTreeNotice()));
    ASSERT_TRUE(WaitFor([&] { return notices() == 2; }));
    ASSERT_EQ(2u, serviceRequests().size());
    // The user is the same, but the stamp is now 1 instead of 0, so the value from the first
    // answer was stored. The second notice still arrives although the page is left alone.
    EXPECT_NE(std::string::npos, serviceRequests()[1].find("alice\x01" "1\x01"));
    EXPECT_EQ("kept", testsupport::ReadFileBytes(path::ToNative(page)));
}

}  // namespace
