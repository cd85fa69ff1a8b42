// The status bar's index window beyond its tickers: market breadth, the
// icons and the flashing alarm, the connection menu, the ticker settings
// and the ticker table file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexStatusHost.h"
#include "bars/IndexTickerTable.h"
#include "bars/MarketBreadth.h"
#include "bars/StatusIcons.h"
#include "controls/AnimatedPicture.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/GifBytes.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

// A host whose answers the test sets and whose calls it records.
struct FakeHost : IIndexStatusHost {
    // Together these decide the connection icon: none connected is offline, 1 of 2 is partly
    // connected, 1 of 1 is connected.
    int connected = 0, configured = 0;
    bool child = true;
    // The id the popup menu reports as chosen; 0 is what a menu closed without a choice returns.
    UINT menuChoice = 0;
    std::vector<std::pair<UINT, std::string>> connectionCommands;
    std::vector<UINT> childCommands;
    int informationLists = 0, tickerRequests = 0;
    bool settingsOk = false;
    int newSeconds = 0;
    // Returns the connected count and passes the configured count through the pointer, which may
    // be null.
    int CountConnected(int* c) override {
        if (c) *c = configured;
        return connected;
    }
    CString ConnectionStatusText() override { return "已连接"; }
    bool HasActiveChildFrame() override { return child; }
    // The bar has to take the text for a chosen id from this menu; the click test expects the text
    // of 0x1011 to come back in OnConnectionCommand().
    void BuildConnectionMenu(CMenu& menu) override {
        menu.AppendMenu(MF_STRING, 0x1011, "行情主站");
        menu.AppendMenu(MF_STRING, 100, "断开所有");
    }
    // Answers at once, since a real popup would wait for the user.
    UINT TrackPopupMenu(CMenu&, POINT) override { return menuChoice; }
    void OnConnectionCommand(UINT id, const CString& text) override { connectionCommands.emplace_back(id, text.str()); }
    void SendChildCommand(UINT command) override { childCommands.push_back(command); }
    void ShowInformationList() override { ++informationLists; }
    bool RequestTickers() override {
        ++tickerRequests;
        return true;
    }
    // Stands in for the settings dialog. It fills in the seconds and the fourth flag even when it
    // returns false, and it leaves the third flag as the caller set it.
    bool RunTickerSettings(CWnd*, int* seconds, int*, int* fourth) override {
        *seconds = newSeconds;
        *fourth = 1;
        return settingsOk;
    }
    WORD ActivePageMarket() override { return 0; }
    void OnActiveMarketChanged() override {}
    void RepositionBars() override {}
    bool IsClosing() override { return false; }
};

// Builds a quote with only the breadth fields set. A, B and C are the three values that
// TrendCode() compares.
IndexQuote Breadth(int16_t rising, int16_t falling, int16_t total, int16_t a, int16_t b, int16_t c) {
    IndexQuote q;
    q.rising = rising;
    q.falling = falling;
    q.total = total;
    q.valueA = a;
    q.valueB = b;
    q.valueC = c;
    return q;
}

TEST(MarketBreadthTest, BarPartsAndTrendCodes) {
    MarketBreadth breadth;
    breadth.Take(Breadth(600, 300, 1000, 0, 0, 0));
    const BreadthBarParts parts = SplitBreadthBar(breadth, 54);
    // Red is 600 / 1000 of 54, 32.4 cut to 32. White is the 100 that neither rose nor fell, 5.4
    // cut to 5. Green is 17, although 300 / 1000 of 54 is only 16.2: it takes the rest, so the
    // three parts always fill the 54 pixels.
    EXPECT_EQ(32, parts.red);
    EXPECT_EQ(5, parts.white);
    EXPECT_EQ(17, parts.green);
    breadth.total = 0;  // no total: all green
    EXPECT_EQ(54, SplitBreadthBar(breadth, 54).green);
    EXPECT_EQ(0, SplitBreadthBar(breadth, 54).red);

    // With A at or above B, B against its previous value decides: 4 after 3 gives 1, 4 after 5
    // gives 2, 4 after 4 gives 3. With A below B, C decides in the same way: 6 after 5 gives 5, 4
    // after 5 gives 4, 5 after 5 gives 6. Equal A and B belong to the first group.
    const struct {
        int a, b, c, pb, pc, code;
    } cases[] = {{5, 4, 0, 3, 0, 1}, {5, 4, 0, 5, 0, 2}, {4, 4, 0, 4, 0, 3},
                 {1, 4, 6, 0, 5, 5}, {1, 4, 4, 0, 5, 4}, {1, 4, 5, 0, 5, 6}};
    for (const auto& c : cases) EXPECT_EQ(c.code, TrendCode(c.a, c.b, c.c, c.pb, c.pc)) << c.a << c.b << c.c;

    // The history shifts towards the oldest; previous B and C follow.
    MarketBreadth history;
    history.Take(Breadth(1, 1, 3, 9, 2, 0));  // A >= B, B rose from 0
    history.Take(Breadth(1, 1, 3, 1, 5, 1));  // A < B, C rose from 0
    // The newest code is at index 7, so the first quote's 1 has moved down to 6 and the second
    // quote's 5 stands at 7. Index 0 still has the starting value 3.
    EXPECT_EQ(1, history.trend[6]);
    EXPECT_EQ(5, history.trend[7]);
    EXPECT_EQ(3, history.trend[0]);
    // This is the B of the first quote, not the 5 that was just taken.
    EXPECT_EQ(2, history.previousB);
}

// Sets up two Shanghai indexes and one Shenzhen index, a fake host and a parent window. The tests
// call CreateBar() themselves, because several of them need files or settings in place first.
class IndexStatusBarTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The ticker table is shared by the whole process, so it is dropped before and after each
        // test to keep one test's candidates out of the next.
        DeleteIndexTickerTable();
        MarketKindInfo info = MakeKind("指数", 0x1100, 0, 2);
        ASSERT_EQ(1, Apply(BuildSection(0x1100, 20240105, {info},
                                        {MakeCode(0x1100, "1A0001", "上证指数", 2156480),
                                         MakeCode(0x1100, "1A0007", "上证180", 8000000)}),
                           2));
        MarketKindInfo sz = MakeKind("指数", 0x1200, 0, 1);
        ASSERT_EQ(1, Apply(BuildSection(0x1200, 20240105, {sz}, {MakeCode(0x1200, "2A01", "深证成指", 2254160)}), 1));
        // The host is static to the bar class and points into this fixture, so it is set before a
        // bar is created and cleared in TearDown() once the bar is gone.
        CIndexStatusBar::SetHost(&host);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 900, 60, nullptr, nullptr));
    }
    void TearDown() override {
        if (bar && bar->GetSafeHwnd()) bar->DestroyWindow();
        bar.reset();
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        CIndexStatusBar::SetHost(nullptr);
        DeleteIndexTickerTable();
        MarketTest::TearDown();
    }
    // Can be called again within a test. The old bar's window must be destroyed first, because the
    // assignment deletes the old object.
    void CreateBar() {
        bar = std::make_unique<CIndexStatusBar>(1);
        ASSERT_TRUE(bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 26), &parent,
                                CIndexStatusBar::kControlId));
    }
    // Writes the three display flags as "0" or "1". Tests call it before CreateBar(), so that the
    // new bar finds them.
    void WriteStatusSettings(const char* redGreen, const char* info, const char* alarm) {
        const CString path = GetAdvanceFileCfgPath();
        WritePrivateProfileString("状态条设置", "Status_RedGreen", redGreen, path.GetString());
        WritePrivateProfileString("状态条设置", "Status_DispInfo", info, path.GetString());
        WritePrivateProfileString("状态条设置", "Status_DispAlarm", alarm, path.GetString());
    }
    FakeHost host;
    CWnd parent;
    std::unique_ptr<CIndexStatusBar> bar;
};

TEST_F(IndexStatusBarTest, ConnectionAlarmAndInformationIcons) {
    CreateBar();
    EXPECT_EQ(kImageOffline, bar->IconImage(CIndexStatusBar::kConnectionIcon));
    host.connected = 1;
    host.configured = 2;
    // No message is sent between changing the host's counts and asking for the icon, so
    // IconImage() must follow the host's current answer.
    EXPECT_EQ(kImagePartlyConnected, bar->IconImage(CIndexStatusBar::kConnectionIcon));
    host.configured = 1;
    EXPECT_EQ(kImageConnected, bar->IconImage(CIndexStatusBar::kConnectionIcon));
    const struct {
        float progress;
        int image;
    } transfer[] = {{0.35f, kImageConnected}, {0.45f, kImageTransfer}, {1.0f, kImageConnected}, {-1.0f, kImageConnected}};
    // The transfer image appears at 0.45 only; at 0.35, at the end of the transfer and at -1 the
    // connected image shows.
    for (const auto& t : transfer) {
        bar->SetTransferProgress(t.progress);
        EXPECT_EQ(t.image, bar->IconImage(CIndexStatusBar::kConnectionIcon)) << t.progress;
    }
    EXPECT_EQ(kImageInformation, bar->IconImage(CIndexStatusBar::kInformationIcon));

    // "Compile Data" 0 starts the flashing, anything else stops it.
    const UINT compileData = RegisterWindowMessage("Compile Data");
    // RegisterWindowMessage() returns the same id for the same text, which is how the test and the
    // bar agree on this message.
    bar->SendMessage(compileData, 0, 0);
    EXPECT_TRUE(bar->AlarmActive());
    // The timer message is sent directly, so the test need not wait. Each tick swaps the flashing
    // and the plain image.
    bar->SendMessage(WM_TIMER, 2, 0);
    EXPECT_EQ(kImageAlarmFlash, bar->IconImage(CIndexStatusBar::kAlarmIcon));
    bar->SendMessage(WM_TIMER, 2, 0);
    EXPECT_EQ(kImageAlarm, bar->IconImage(CIndexStatusBar::kAlarmIcon));
    // This third tick leaves the flashing image up, so the stop that follows must also put the
    // plain one back.
    bar->SendMessage(WM_TIMER, 2, 0);
    bar->SendMessage(compileData, 1, 0);
    EXPECT_FALSE(bar->AlarmActive());
    EXPECT_EQ(kImageAlarm, bar->IconImage(CIndexStatusBar::kAlarmIcon));
}

TEST_F(IndexStatusBarTest, IconAreaWidthFollowsTheSettingsAndClicksReachTheHost) {
    CreateBar();
    EXPECT_EQ(19, bar->GetIconArea().Width());  // one icon: the connection
    const CPoint first(bar->GetIconArea().left + 4, 12);
    EXPECT_EQ(0, bar->HitTestIcon(first));
    // One step to the right is where a second icon would be. With the other icons switched off
    // nothing is there, and the hit test gives -1.
    EXPECT_EQ(-1, bar->HitTestIcon(first + CPoint(CIndexStatusBar::kIconStep, 0)));
    bar->DestroyWindow();
    WriteStatusSettings("1", "1", "1");
    CreateBar();
    const CRect icons = bar->GetIconArea();
    // Two more icons add 40 pixels to the 19 of a single one, 20 for each.
    EXPECT_EQ(59, icons.Width());
    // A click on each icon: the connection menu, the alarm list, the list of
    // information messages.
    host.menuChoice = 0x1011;
    // The slots run connection, alarm, information from left to right, and each click lands 4
    // pixels inside its slot.
    for (int icon = 0; icon < 3; ++icon)
        bar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(icons.left + 4 + icon * CIndexStatusBar::kIconStep, 12));
    ASSERT_EQ(1u, host.connectionCommands.size());
    EXPECT_EQ(0x1011u, host.connectionCommands[0].first);
    EXPECT_EQ("行情主站", host.connectionCommands[0].second);
    EXPECT_EQ(std::vector<UINT>{CIndexStatusBar::kAlarmListCommand}, host.childCommands);
    EXPECT_EQ(1, host.informationLists);
    // Without an active page frame the connection menu stays shut.
    host.child = false;
    // The fake menu would still answer 0x1011, so a menu that opened would add a second command.
    bar->ShowConnectionMenu(POINT{0, 0});
    EXPECT_EQ(1u, host.connectionCommands.size());
}

TEST_F(IndexStatusBarTest, IndexAnswersFillTheMarketBreadthOnlyWhenItChanges) {
    WriteStatusSettings("1", "0", "0");
    CreateBar();
    // The answer is a 20-byte header and 32 bytes for each index: 8 for the code and 24 for the
    // quote. Two indexes make 84 bytes, with the records at 20 and 52.
    std::vector<BYTE> answer(20 + 2 * 32, 0);
    // The number of index records in the answer.
    answer[16] = 2;
    const StockCode sh = Code(0x1100, "1A0001"), sz = Code(0x1200, "2A01");
    const IndexQuote shQuote = Breadth(600, 300, 1000, 5, 4, 1), szQuote = Breadth(100, 200, 400, 1, 3, 2);
    std::memcpy(answer.data() + 20, &sh, 8);
    std::memcpy(answer.data() + 28, &shQuote, 24);
    std::memcpy(answer.data() + 52, &sz, 8);
    std::memcpy(answer.data() + 60, &szQuote, 24);
    bar->OnIndexAnswer(answer.data(), static_cast<int>(answer.size()));
    EXPECT_EQ(600, bar->Breadth(0).rising);
    EXPECT_EQ(400, bar->Breadth(1).total);
    // A is 5 and B is 4, and B rose from 0, so the code is 1.
    EXPECT_EQ(1, bar->Breadth(0).trend[7]);
    bar->OnIndexAnswer(answer.data(), static_cast<int>(answer.size()));  // the same values: no new trend
    // A second shift would have moved the 1 down to index 6; the starting 3 there shows that
    // nothing was added.
    EXPECT_EQ(3, bar->Breadth(0).trend[6]);
    // A short answer or one without Shenzhen changes nothing.
    bar->OnIndexAnswer(answer.data(), 60);
    // The 60 bytes just passed stop after Shenzhen's code, 24 short of its quote. Now the length
    // is whole but the header announces a single record.
    answer[16] = 1;
    bar->OnIndexAnswer(answer.data(), static_cast<int>(answer.size()));
    EXPECT_EQ(3, bar->Breadth(0).trend[6]);
    // Two tickers leave room for the breadth beside the icons.
    bar->UpdateWindow();
    EXPECT_FALSE(bar->GetBreadthArea().IsRectEmpty());
    GetIndexTickerTable()->m_showThird = true;
    // The area follows the table's flag at once: a third ticker takes the room and the breadth
    // gets none.
    EXPECT_TRUE(bar->GetBreadthArea().IsRectEmpty());
}

TEST_F(IndexStatusBarTest, TickerSettingsRestartTheCycleAndTheTableFileKeepsThem) {
    CreateBar();
    IndexTickerTable* table = GetIndexTickerTable();
    const StockCode code = Code(0x1100, "1A0007");
    // Changes one candidate from its default, so the file check below can tell a loaded value from
    // a default one.
    table->SetCandidate(1, 2, FindStock(&code, false));
    host.settingsOk = true;
    host.newSeconds = 0;  // no rotation: candidate 0 at once
    // Only the difference is checked, since creating the bar may already have asked for tickers.
    const int requests = host.tickerRequests;
    // The fake dialog accepts with 0 seconds and the fourth ticker on. The bar must store both,
    // start again at candidate 0, ask for the tickers once and save the table.
    bar->ShowTickerSettings();
    EXPECT_EQ(0, table->m_rotationInterval);
    EXPECT_EQ(0, table->Current());
    EXPECT_TRUE(table->m_showFourth);
    EXPECT_EQ(requests + 1, host.tickerRequests);
    ASSERT_TRUE(files::Exists(IndexTickerTable::FilePath().str()));

    // A new table reads the candidates and the interval back.
    DeleteIndexTickerTable();
    IndexTickerTable& loaded = CreateIndexTickerTable();
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(0, loaded.m_rotationInterval);
    EXPECT_EQ(CString("1A0007"), loaded.Candidate(1, 2).stock.m_code.GetCode());
    EXPECT_EQ(CString("1A0001"), loaded.Candidate(0, 0).stock.m_code.GetCode());

    // A cut file is set aside and the defaults stay.
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(IndexTickerTable::FilePath().str(), bytes));
    // Thirty bytes are too few for a table, so Load() must fail.
    bytes.resize(30);
    ASSERT_TRUE(atomicfile::WriteFile(IndexTickerTable::FilePath().str(), bytes));
    DeleteIndexTickerTable();
    IndexTickerTable& fresh = CreateIndexTickerTable();
    EXPECT_FALSE(fresh.Load());
    // The interval saved before the cut was 0, so 5000 milliseconds can only be the default.
    EXPECT_EQ(5000, fresh.m_rotationInterval);
    EXPECT_TRUE(files::Exists((IndexTickerTable::FilePath() + ".bad").str()));
}

// A bar closed with its defaults makes no table file and writes no show
// flag; a candidate changed since is kept at the close.
TEST_F(IndexStatusBarTest, ABarClosedWithNothingChangedWritesNothing) {
    // There may be no application object or no profile name. The path is then empty and the
    // profile checks are skipped.
    const CString profile = AfxGetApp() && AfxGetApp()->m_pszProfileName ? CString(AfxGetApp()->m_pszProfileName)
                                                                          : CString();
    // The profile may exist already, so the test compares its presence before and after rather
    // than expecting it to be absent.
    const bool hadProfile = !profile.IsEmpty() && files::Exists(profile.str());
    CreateBar();
    bar->DestroyWindow();
    EXPECT_FALSE(files::Exists(IndexTickerTable::FilePath().str()));
    if (!profile.IsEmpty()) {
        EXPECT_EQ(hadProfile, files::Exists(profile.str()));
        // "none" is the fallback for a missing key, so getting it back proves that the flag was
        // not written.
        EXPECT_EQ(GetPrivateProfileCString("指数状态条", "是否显示第三个指数", "none", profile.GetString()), "none");
    }

    CreateBar();
    const StockCode code = Code(0x1100, "1A0007");
    // This one change is enough to make closing the bar save the table, which the file then shows.
    GetIndexTickerTable()->SetCandidate(1, 2, FindStock(&code, false));
    bar->DestroyWindow();
    IndexTickerTable& loaded = CreateIndexTickerTable();
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(CString("1A0007"), loaded.Candidate(1, 2).stock.m_code.GetCode());
}

TEST_F(IndexStatusBarTest, AShortRotationInTheFileBecomesTwoSeconds) {
    {
        // The table is saved with 500 milliseconds and then dropped from memory, so the bar has to
        // take the interval from the file, where it is raised to 2000.
        IndexTickerTable& table = CreateIndexTickerTable();
        table.m_rotationInterval = 500;
        ASSERT_TRUE(table.Save());
        DeleteIndexTickerTable();
    }
    CreateBar();
    EXPECT_EQ(2000, GetIndexTickerTable()->m_rotationInterval);
}

TEST_F(IndexStatusBarTest, HomePictureOfTheSettingFolderPlaysWhereTheLogoGoes) {
    const std::vector<COLORREF> palette = {RGB(255, 0, 0), RGB(0, 0, 255)};
    testsupport::GifFrameSpec first, second;
    first.width = second.width = 6, first.height = second.height = 6, first.delay = second.delay = 10;
    // Each frame is 6 by 6, 36 pixels of one colour: the first all red, the second all blue. The
    // second frame makes the picture an animation.
    first.indexes.assign(36, 0);
    second.indexes.assign(36, 1);
    testsupport::WriteFileBytes(path::ToNative(GetDirectory(DIR_SETTING).GetString()) + "home.gif",
                                testsupport::GifBytes(6, 6, palette, {first, second}));
    CreateBar();
    auto* picture = dynamic_cast<CAnimatedPicture*>(bar->GetDlgItem(0xFFFF));
    ASSERT_NE(nullptr, picture);
    CRect place;
    picture->GetWindowRect(&place);
    bar->ScreenToClient(&place);
    // The control's corner is at (2, 5), and the 6 by 6 picture makes the far corner (8, 11).
    EXPECT_EQ(CRect(2, 5, 8, 11), place);  // the control takes the picture's size
    EXPECT_TRUE(picture->HasThread());
    bar->DestroyWindow();
    // The control object is read after its window is gone, so it must outlive the window.
    // Destroying the bar's window has to end the animation thread already; the bar object itself
    // goes only in TearDown().
    EXPECT_FALSE(picture->HasThread());
}

}  // namespace
