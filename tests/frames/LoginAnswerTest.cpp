/*
 * Feeds hand-built login answers to a road that records its posts, transfers and finished jobs,
 * then checks the login values, profile, prompts and tray state left behind. Deliver wraps the
 * bytes in a complete relay record and runs the road on this thread. The configuration text is
 * applied by a settings worker, so tests call Settle before they look at its results. Much of the
 * state is process-wide, which is why SetUp and TearDown both reset it.
 */
#include <gtest/gtest.h>

#include "frames/TrayActivity.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/DlgPrompt.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "platform/ui/WinApp.h"
#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/ServerCapability.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "frames/FrameAnswerRoad.h"
#include "bars/TradingBarAccess.h"
#include "frames/ServerSettingsWorker.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/Zlib.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Messages.h"
#include "tests/comm/CommFixtures.h"
#include "tests/frames/RecordingDownloadTemplates.h"
#include "tests/support/LoginAnswerBytes.h"
#include "tests/support/TestSupport.h"

using namespace commtest;

namespace {

// Registering the same string gives the same id everywhere in the session, so NuvMain() + 103 here
// equals the value the road computes.
UINT NuvMain() { return RegisterWindowMessage("NUV_GET_NUVMAIN"); }

using Answer = testsupport::LoginAnswer;

// Records what the road hands on instead of reaching a frame window.
class LoginRoad : public CFrameAnswerRoad {
public:
    // Only wParam and lParam are kept; the message id passed to PostToFrame is dropped.
    std::vector<std::pair<WPARAM, LPARAM>> posts;
    std::vector<int> transfers;  // server types whose initial transfer started
    std::vector<std::vector<std::string>> appliedExpress;
    int applied = 0;

protected:
    // The comma expression stores the post and then yields TRUE, so the road sees a successful
    // post.
    BOOL PostToFrame(UINT, WPARAM w, LPARAM l) override { return posts.emplace_back(w, l), TRUE; }
    int RequestMarketInitData(int, int serverType) override { return transfers.push_back(serverType), 1; }
    // The express list is copied out of the job, so a test can check it after the job itself is
    // gone.
    void SendAccountToTradingBar(ServerSettingsJob* job) override {
        ++applied;
        appliedExpress.push_back(job->outcome.expressList);
    }
};

// A main window the road posts to and makes the trading bar on.
struct MainWindowScope {
    // Declared before frame, so the application object exists when the window is made and is still
    // there when the destructor body destroys it.
    CWinApp app{"登录应答测试"};
    CFrameWnd* frame = new CFrameWnd;
    MainWindowScope() {
        EXPECT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
    }
    ~MainWindowScope() {
        // The pointer is cleared before the window goes, so nothing that runs during the
        // destruction finds a dying main window through the application.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    }
    // The messages posted to the window and not handled yet, taken out.
    std::vector<MSG> TakePosts() {
        // The zero range in PeekMessage means no filter by message id, so whatever was posted to
        // this window counts. Messages are removed as they are read: a second call returns only
        // what arrived since the first.
        std::vector<MSG> posts;
        MSG msg;
        while (::PeekMessage(&msg, frame->GetSafeHwnd(), 0, 0, PM_REMOVE)) posts.push_back(msg);
        return posts;
    }
};

class LoginAnswerTest : public ::testing::Test {
protected:
    // The order matters. The directory caches are emptied before the program folder changes, and
    // the profile path is built from GetDirectory after that, so the profile lies under this
    // test's scratch folder.
    void SetUp() override {
        guitask::SetGuiThread();
        ResetDirectoryCachesForTesting();
        m_folder = testsupport::MakeScratchDir("loginanswer");
        SetProgramFolder(m_folder.c_str());
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        ASSERT_TRUE(AfxEnsureUiRuntime());  // the opening prompt is a window
        frametest::ResetFrameWindows();
        GetLoginValues().Reset();
        SetRightsMarkets({});
        SetServerCapabilityWord(0);
        SetServedMarketMask(-1, 0);
        m_manager = GetCommManager();
        m_manager->CreateChannels(0x40009999, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0);
        // GetConnection fills m_quotes. The handle 0x11 is set by hand, and Deliver puts the same
        // value into its record, which ties an answer to this connection.
        m_manager->GetConnection(1, &m_quotes)->m_hHandle = 0x11;
        // The name turns up again as the key under "服务器标识" in the profile and at the front of the
        // wait dialog's line.
        std::strcpy(m_quotes->m_pConnection->Settings().m_szName, "行情1");
        road = std::make_unique<LoginRoad>();
    }
    void TearDown() override {
        // The workers finish before the road and the manager are taken down, so no job of this
        // test runs on into the next one.
        EXPECT_TRUE(WaitForServerSettingsWorkers(std::chrono::seconds(5)));
        road.reset();
        SetTradingBarMaker(nullptr);
        DestroyCommManager();
        frametest::ResetFrameWindows();
        GetLoginValues().Reset();
        SetRightsMarkets({});
        SetServerCapabilityWord(0);
        SetServedMarketMask(-1, 0);
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
    }
    // Total and received size are equal, so the answer counts as fully arrived. The record only
    // points into bytes, usually a temporary that dies after the call; whatever a worker needs
    // later must have been copied by then.
    int Deliver(const std::string& bytes, WORD serverType = 258, const DWORD* notify = nullptr) {
        RelayRecord record;
        RelayRecordInit(record);
        record.m_hConnection = 0x11;
        record.m_dwValue = serverType;
        record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(bytes.size());
        record.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
        return road->OnLoginAnswer(&record, notify);
    }
    // Lets the workers hand their jobs over.
    void Settle() { ASSERT_TRUE(WaitForServerSettingsWorkers(std::chrono::seconds(5))); }
    // The default is an empty string, so a missing key and an empty value read the same.
    std::string Profile(const char* section, const char* key) {
        return GetPrivateProfileCString(section, key, "", GetMainProfilePath()).GetString();
    }

    FakePluginScope m_fake;
    SteppedTimers m_timers;
    std::string m_folder;
    CCommManager* m_manager = nullptr;
    CCommChannel* m_quotes = nullptr;
    std::unique_ptr<LoginRoad> road;
    RecordingTemplates m_templates;
};

TEST_F(LoginAnswerTest, NoSettingsFlagKeepsOnlyTheServerId) {
    Answer a;
    a.type = 264;
    a.kind = 264;
    // With 0x20 set the text below is not applied and the call returns 1, where the other checked
    // deliveries return 0. The id 77 is the one Answer carries when a test sets none.
    a.flags = 0x20;
    a.text = "[首页超文本]\r\n首页超文本=x.htm\r\n";
    EXPECT_EQ(1, Deliver(a.Bytes(), 264));
    EXPECT_EQ("77", Profile("服务器标识", "行情1"));
    EXPECT_EQ(77, m_quotes->m_pConnection->Settings().m_nPluginNumber);
    // Checked before Settle, because afterwards a count of zero would not show that no worker had
    // been started.
    EXPECT_EQ(0, RunningServerSettingsWorkers());
    Settle();
    EXPECT_EQ(0, road->applied);
    EXPECT_TRUE(GetLoginValues().HomePageText().IsEmpty());
    EXPECT_EQ(0u, m_quotes->m_servedMask);
}

TEST_F(LoginAnswerTest, SuccessfulQuoteLoginAppliesTheTextAndStartsTheTransfer) {
    // The dialog must be open before the answer arrives, since the connection line and the
    // progress checked below are read from it.
    ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr));
    Answer a;
    a.flags = 0x0009;
    a.text =
        "[首页超文本]\r\n首页超文本=http://home\r\n"
        "[用户权限]\r\n限制查看=market=1100; 1200|FunList=11;13|QQ=12345|express=a.dll:1;b.dll\r\n";
    EXPECT_EQ(0, Deliver(a.Bytes()));
    EXPECT_EQ(77, GetLoginValues().QuoteServerId());
    EXPECT_EQ(0x0009, GetServerCapabilityWord());
    EXPECT_EQ(0x0009u, m_quotes->m_servedMask);
    EXPECT_EQ(0x0009u, GetServedMarketMask(1));
    // What is checked above is already set when Deliver returns; the values from the text are
    // certain only after the worker is done.
    Settle();

    EXPECT_EQ("http://home", GetLoginValues().HomePageText());
    // Market numbers in the text are hexadecimal, so "1100" becomes 0x1100, and the blank in front
    // of "1200" does no harm.
    EXPECT_TRUE(IsMarketInRightsMap(0x1100));
    EXPECT_TRUE(IsMarketInRightsMap(0x1200));
    EXPECT_TRUE(GetLoginValues().IsFunctionAllowed(13));
    EXPECT_EQ(12345, GetLoginValues().Rights().chatNumber);
    ASSERT_EQ(1, road->applied);
    // The express value is split at the semicolons only; the ":1" stays part of its entry.
    EXPECT_EQ((std::vector<std::string>{"a.dll:1", "b.dll"}), road->appliedExpress[0]);
    ASSERT_EQ(1u, road->posts.size());
    EXPECT_EQ(NuvMain() + 103, road->posts[0].first);
    // The server type sits in the high half and the flag bits in the low half: 258 is 0x0102,
    // which gives 0x01020009.
    EXPECT_EQ((258 << 16) | 0x0009, road->posts[0].second);
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(CString("行情1:连接成功\r\n"), LoginWaitDialog()->GetDetailText());
    EXPECT_EQ(1.0f, LoginWaitDialog()->GetProgress());
    EXPECT_EQ(1, GetTrayActivityState().calls);
    EXPECT_EQ(1.0f, GetTrayActivityState().level);

    // The frame hands the logged-in classes to their transfers: bits 0 and 3
    // are quotes and futures; without bits the type in the high half.
    road->OnGetMainWindow(NuvMain() + 103, road->posts[0].second);
    road->OnGetMainWindow(NuvMain() + 103, static_cast<LPARAM>(265) << 16);
    EXPECT_EQ((std::vector<int>{258, 264, 265}), road->transfers);
}

TEST_F(LoginAnswerTest, AnErrorResultShowsTheTextAndStillHandsBackAnEmptyJob) {
    Answer a;
    a.result = -1;
    a.text = "用户名或密码错误";
    EXPECT_EQ(0, Deliver(a.Bytes()));
    // The prompt is up before Settle, so the error text is shown during the delivery and not by
    // the worker.
    ASSERT_NE(nullptr, GetOpenPrompt(0));
    EXPECT_EQ(CString("用户名或密码错误"), GetOpenPrompt(0)->GetNotice());
    Settle();
    ASSERT_EQ(1, road->applied);
    EXPECT_TRUE(road->appliedExpress[0].empty());
    EXPECT_TRUE(road->posts.empty());
    EXPECT_EQ(0, GetTrayActivityState().calls);
}

TEST_F(LoginAnswerTest, BlocksAfterTheText) {
    const std::string extra = "ABCDEFGHIJKLMN";
    struct Case {
        // Bit 0x8000 announces the 14 bytes of extra. With 0x200 set 78 bytes come before them,
        // with 0x800 it is 24; for 0x8A00 only the 78 are skipped, not 78 + 24 = 102.
        WORD flags;
        std::string tail;
        int16_t result;
        bool kept;
    } cases[] = {
        {0x8200, std::string(78, 'x') + extra, 0, true},
        {0x0200, std::string(78, 'x') + extra, 0, false},
        {0x8800, std::string(24, 'y') + extra, 0, true},
        {0x8A00, std::string(78, 'x') + extra, 0, true},  // 0x200 wins over 0x800
        {0x8000, extra, 0, true},
        {0x8000, extra.substr(0, 10), 0, false},           // too short
        {0x8000, extra, 1, false},                         // only with result 0
    };
    for (const Case& c : cases) {
        // The block starts out as a 1 followed by zeros, so finding 14 zeros afterwards proves
        // that the answer cleared it.
        GetLoginValues().SetExtraBlock(LoginExtraBlock{1});
        Answer a;
        a.flags = c.flags;
        a.result = c.result;
        a.text = "k";
        a.tail = c.tail;
        Deliver(a.Bytes());
        const LoginExtraBlock block = GetLoginValues().ExtraBlock();
        const std::string got(block.begin(), block.end());
        EXPECT_EQ(c.kept ? extra : std::string(14, '\0'), got) << std::hex << c.flags;
    }
}

TEST_F(LoginAnswerTest, HongKongDepth) {
    // A positive depth is multiplied by ten (5 gives 50), while 0 and -3 both give 1. The last
    // case runs after -3 has left a 1 behind, so it also shows that an answer without 0x80 sets
    // the value back to 0.
    struct Case {
        WORD flags;
        signed char depth;
        int value;
    } cases[] = {{0x80, 5, 50}, {0x80, 0, 1}, {0x80, -3, 1}, {0x00, 5, 0}};
    for (const Case& c : cases) {
        Answer a;
        a.type = 263;
        a.kind = 263;
        a.flags = c.flags;
        a.depth = c.depth;
        Deliver(a.Bytes(), 263);
        EXPECT_EQ(c.value, GetLoginValues().HkDepthValue()) << int(c.depth);
    }
}

TEST_F(LoginAnswerTest, AVersionListOfAnotherProgramEndsTheRights) {
    testsupport::WriteFileBytes(m_folder + "/Setting/AdvanceFile.cfg", "[主程序版本名称]\r\n版本名称=专业版\r\n");
    MainWindowScope main;
    Answer a;
    // The program's name, 专业版, is in this list but in second place. That does not count as a
    // match, so the rights granted by FunList are dropped and the main window gets a message.
    a.text = "[用户权限]\r\n限制查看=FunList=11|VerList=机构版,专业版\r\n";
    Deliver(a.Bytes());
    Settle();
    EXPECT_FALSE(GetLoginValues().IsFunctionAllowed(11));
    const std::vector<MSG> posts = main.TakePosts();
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ(RegisterWindowMessage("NUV Comm Data"), posts[0].message);
    EXPECT_EQ(1027u, posts[0].wParam);
    EXPECT_EQ(10, posts[0].lParam);

    // A list that begins with the name keeps the rights.
    frametest::ResetFrameWindows();
    a.text = "[用户权限]\r\n限制查看=FunList=11|VerList=专业版,机构版\r\n";
    Deliver(a.Bytes());
    Settle();
    EXPECT_TRUE(GetLoginValues().IsFunctionAllowed(11));
    EXPECT_TRUE(main.TakePosts().empty());
}

TEST_F(LoginAnswerTest, CompressedAnswersInflateOrAreDropped) {
    Answer a;
    a.text = "[首页超文本]\r\n首页超文本=http://zipped/\r\n";
    const std::string plain = a.Bytes();
    std::string packed;
    ASSERT_TRUE(zlib::Deflate(plain, packed));
    // Twelve bytes go in front of the packed data: the type word at offset 0, two zero bytes, the
    // packed size at 4 and the plain size at 8.
    std::string wrapped(12, '\0');
    const WORD type = 0x8001;
    const int32_t sizes[2] = {static_cast<int32_t>(packed.size()), static_cast<int32_t>(plain.size())};
    std::memcpy(wrapped.data(), &type, 2);
    std::memcpy(wrapped.data() + 4, sizes, 8);
    wrapped += packed + std::string(1, '\0');
    EXPECT_EQ(0, Deliver(wrapped));
    Settle();
    EXPECT_EQ("http://zipped/", GetLoginValues().HomePageText());

    // A broken stream: nothing is touched, no job is made.
    wrapped[14] ^= 0x5A;
    road->applied = 0;
    EXPECT_EQ(0, Deliver(wrapped));
    Settle();
    EXPECT_EQ(0, road->applied);
}

TEST_F(LoginAnswerTest, AJobWhoseFrameClosedIsFreed) {
    Answer a;
    a.text = "[首页超文本]\r\n首页超文本=http://late/\r\n";
    Deliver(a.Bytes());
    // The worker waits for the GUI thread, which closes the frame first.
    road.reset();
    Settle();
    EXPECT_EQ("http://late/", GetLoginValues().HomePageText());
}

TEST_F(LoginAnswerTest, UserServerLoginClearsTheInfoUserAndFinishesTheBars) {
    MainWindowScope main;
    // A lambda used as a plain function pointer cannot capture, so the counter is static. It is
    // set to 0 separately because a static keeps its value when the test is run again in the same
    // process.
    static int barsAsked = 0;
    barsAsked = 0;
    SetTradingBarMaker([](CFrameWnd*) -> CControlBar* { return ++barsAsked, nullptr; });
    // Filled beforehand, so that the empty lists below show the login cleared them.
    GetLoginValues().SetCoinStatus({{"a", 1}});
    GetLoginValues().SetGrades({{"g", 2}});
    testsupport::WriteFileBytes(m_folder + "/Setting/FilterMenu.cfg", "[选项]\r\n是否显示交易框=1\r\n");
    Answer a;
    a.type = 2059;
    a.kind = 2059;
    Deliver(a.Bytes(), 2059);
    EXPECT_TRUE(GetLoginValues().CoinStatus().empty());
    EXPECT_TRUE(GetLoginValues().Grades().empty());
    // Only a quotes login restarts the quote templates.
    EXPECT_TRUE(m_templates.templates.empty());
    // "是否显示交易框" is set: the main window is asked for its trading bar.
    EXPECT_EQ(1, barsAsked);
    // The user server's id is not a connection's.
    EXPECT_EQ("", Profile("服务器标识", "行情1"));
    Settle();
    EXPECT_TRUE(road->posts.empty());
}

}  // namespace
