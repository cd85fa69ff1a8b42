// The command links of the program's HTML pages over the demo folder: they
// open charts and reports, hand addresses to the page frame and run frame
// commands, as a click on the main menu page does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StockLabel.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "grid/table/TableBaseWnd.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "html/views/HotZoneMenu.h"
#include "html/views/HtmlUrlCommand.h"
#include "html/views/VqHtmlView.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "platform/ForeignPage.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

class HtmlLinkCommandsTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CMainFrame::s_askBeforeExit = 0;
        demodata::DemoOptions options;
        options.stocksPerMarket = 20;
        options.dayCount = 30;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        InstallTableWindowOps();
        InstallChartFrameRoutes();
        InstallIntradayPage();
        InstallKLinePage();
        CVqChildFrame::SetPageNameOpener([](const char* name) { return PageFrames().OpenLayout(name); });
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override {
        SetPopupTracker({});
        StartupTest::TearDown();
    }
    CViewCutPage* ActivePage() {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        return frame ? frame->GetActiveCutPage() : nullptr;
    }
    BOOL Run(const char* url) {
        BOOL cancel = FALSE;
        const BOOL done = ParseHtmlUrlCommand(nullptr, url, 0, &cancel);
        EXPECT_EQ(cancel, done || std::string(url).find('&', std::string(url).find('&') + 1) != std::string::npos)
            << url;
        return done;
    }
};

TEST_F(HtmlLinkCommandsTest, ChartLinksShowTheStockWithTheirKindMarketAndWord) {
    struct Case {
        const char* url;
        LONG kind;
        WORD market;
        LONG word;
    } cases[] = {
        {"p&Fenshi&600000&1101", 96, 0x1101, 48},
        {"p&fenSHI&600001&1101&7", 96, 0x1101, 7},
        {"p&Tech&600000", 105, 0, 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.url)) << c.url;
        CViewCutPage* page = ActivePage();
        ASSERT_NE(page, nullptr) << c.url;
        const CStockParam& shown = page->GetPageRequest();
        EXPECT_EQ(shown.m_lId, c.kind) << c.url;
        EXPECT_EQ(shown.m_code.m_wMarket, c.market) << c.url;
        EXPECT_EQ(shown.m_lKind & 0xFFFF, c.word) << c.url;  // the page keeps its own flags above
    }
    // Two items are no command: nothing happens and cancel stays.
    BOOL cancel = FALSE;
    EXPECT_FALSE(ParseHtmlUrlCommand(nullptr, "p&Fenshi", 0, &cancel));
    EXPECT_FALSE(cancel);
}

TEST_F(HtmlLinkCommandsTest, BrowseAndFileLinksArePostedToTheFrameAsLabels) {
    struct Case {
        const char* url;
        LONG id;
        std::string label;
    } cases[] = {
        {"p&url&www.a.com|b||c", 1, "http://www.a.com/b//c"},
        {"p&urlie&a.cn？x＆y", 2, "http://a.cn?x&y"},
        {"p&file&help\\a.htm", 1, std::string(GetProgramFolder().GetString()) + "help\\a.htm"},
    };
    for (const Case& c : cases) {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(Run(c.url)) << c.url;
        // The label waits in the frame's queue: read it there.
        MSG msg;
        bool found = false;
        while (::PeekMessage(&msg, frame->GetSafeHwnd(), 0, 0, PM_REMOVE)) {
            if (msg.message != g_uMsgCompileDragData) continue;
            found = true;
            EXPECT_EQ(msg.wParam, 4117u) << c.url;
            const auto* label = reinterpret_cast<const CStockLabel*>(msg.lParam);
            EXPECT_EQ(label->m_lId, c.id) << c.url;
            EXPECT_EQ(std::string(label->m_szLabel), c.label) << c.url;
        }
        EXPECT_TRUE(found) << c.url;
    }
}

TEST_F(HtmlLinkCommandsTest, ToolbarLinksRunFrameCommandsAndRefuseZeroOrWords) {
    EXPECT_FALSE(Run("p&工具条&0"));
    EXPECT_FALSE(Run("p&工具条&x"));
    EXPECT_FALSE(Run("p&工具条&-7"));
    EXPECT_TRUE(Run("p&工具条&-105"));

    // -103 opens the main menu's sub-menu under the cursor, offset from the
    // main window when the link says so.
    std::vector<PopupRequest> shown;
    SetPopupTracker([&](const PopupRequest& request) {
        shown.push_back(request);
        return 0u;
    });
    CWnd* main = app->m_pMainWnd;
    CRect mainRect;
    main->GetWindowRect(&mainRect);
    EXPECT_TRUE(Run("p&工具条&-103&1&10&20"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].pt.x, mainRect.left + 10);
    EXPECT_EQ(shown[0].pt.y, mainRect.top + 20);
    auto* mainFrame = dynamic_cast<CMainFrame*>(main);
    ASSERT_NE(mainFrame, nullptr);
    EXPECT_EQ(shown[0].menu->GetSafeHmenu(), mainFrame->GetMainMenu().GetSubMenu(1)->GetSafeHmenu());
}

TEST_F(HtmlLinkCommandsTest, TheMainMenuPageShowsItsPageAndRunsItsLinks) {
    CFrameWnd* frame = OpenOrActivatePage(kPageHtml);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CVqHtmlView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLocationURL(), GetDirectory(DIR_SELF_MENU) + "webmenu.htm");
    EXPECT_TRUE(view->IsHomeShown());
    // A command link of the page runs and the page stays.
    view->GetBrowser()->FollowLink("p&Fenshi&600000&1101", CString());
    CViewCutPage* page = ActivePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageRequest().m_lId, 96);
    EXPECT_EQ(view->GetLocationURL(), GetDirectory(DIR_SELF_MENU) + "webmenu.htm");
}

// A main command reaching the page (the 工具条 link's road) goes to the
// chart page's frame; a chart page opened only for it, left empty because
// the command opened a window of its own, closes and the page comes back.
TEST_F(HtmlLinkCommandsTest, ACommandThatOpensAWindowLeavesNoEmptyChartPageBehindThePage) {
    UINT opened = 0;
    auto& tools = GetAnalysisDialogOpeners().toolWindow;
    const auto saved = tools;
    tools = [&](unsigned id, CWnd*) {
        opened = id;
        return true;
    };
    CFrameWnd* htmlFrame = OpenOrActivatePage(kPageHtml);
    ASSERT_NE(htmlFrame, nullptr);
    auto* view = dynamic_cast<CVqHtmlView*>(htmlFrame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const size_t frames = AfxSnapshotFrameWindows().size();
    view->GetBrowser()->FollowLink("p&工具条&29811", CString());
    EXPECT_EQ(opened, 29811u);
    MSG msg;
    for (HWND window : AfxSnapshotFrameWindows())
        while (::PeekMessage(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(AfxSnapshotFrameWindows().size(), frames) << "the empty chart page stayed";
    EXPECT_EQ(GetActiveChildFrame(nullptr), htmlFrame);

    // With a chart page of a stock open, that page stays.
    ASSERT_TRUE(Run("p&Tech&600000"));
    CVqChildFrame* chart = GetActiveChildFrame(nullptr);
    ASSERT_NE(chart, nullptr);
    OpenOrActivatePage(kPageHtml);
    view->GetBrowser()->FollowLink("p&工具条&29811", CString());
    for (HWND window : AfxSnapshotFrameWindows())
        while (::PeekMessage(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(chart->GetSafeHwnd()));
    tools = saved;
}

}  // namespace

namespace {

// Hot zones over the main window: a click on a title opens its sub-menu
// under the zone; the hover tick switches to the title under the cursor.
TEST_F(HtmlLinkCommandsTest, HotZonesOpenTheirSubMenuAndSwitchWhenTheMouseMovesToAnotherTitle) {
    testsupport::WriteFileBytes(home + "Setting/FilterMenu.cfg",
                                "[主菜单位置设置]\r\na=0,10,0,40,20\r\nb=1,50,0,40,20\r\nc=2,90,0,40\r\n");
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    main->ShowWindow(SW_RESTORE);
    main->MoveWindow(100, 100, 800, 600);
    CRect at;
    main->GetWindowRect(&at);
    ASSERT_EQ(at.TopLeft(), CPoint(100, 100));

    CHotZoneMenu zones;
    zones.Init(main, "主菜单位置设置", kHotZoneMenuMode);
    std::vector<PopupRequest> shown;
    SetPopupTracker([&](const PopupRequest& request) {
        shown.push_back(request);
        if (shown.size() == 1) {
            ::SetCursorPos(155, 110);
            EXPECT_EQ(zones.OnHoverTimer(), 1);
        }
        return 0u;
    });
    CMenu* first = main->GetMainMenu().GetSubMenu(0);
    ASSERT_NE(first, nullptr);
    ::SetCursorPos(120, 110);
    EXPECT_EQ(zones.ShowZoneMenu("0", first, 0, 0, 2049), 0u);
    EXPECT_EQ(zones.Zones().size(), 2u);  // four parts make no zone
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].pt.x, 110);
    EXPECT_EQ(shown[0].pt.y, 120);
    EXPECT_EQ(shown[1].pt.x, 150);
    EXPECT_EQ(shown[1].pt.y, 120);
    EXPECT_EQ(shown[1].menu->GetSafeHmenu(), main->GetMainMenu().GetSubMenu(1)->GetSafeHmenu());
    EXPECT_EQ(zones.CurrentZone(), "1");

    // A click on the title whose menu was open closes it; the next opens it.
    shown.clear();
    EXPECT_EQ(zones.ShowZoneMenu("1", main->GetMainMenu().GetSubMenu(1), 0, 0, 2049), 0u);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(zones.ShowZoneMenu("1", main->GetMainMenu().GetSubMenu(1), 0, 0, 2049), 0u);
    EXPECT_EQ(shown.size(), 1u);
}

// A command address runs only as a clicked link of a trusted page, and a
// 工具条 link only shows something: programs, settings, downloads, upgrades
// and deleting come from the program's own menus.
TEST(HtmlCommandRules, CommandsComeOnlyFromClickedLinksOfTrustedPagesAndOnlyNavigate) {
    for (int shows : {30012, 30013, 26201, 28768 - 5, 29811, 30067})
        EXPECT_TRUE(IsNavigationCommand(shows)) << shows;
    for (int acts : {28795, 28825, 28901, 28902, 30000, 30004, 30005, 30016, 30021, 30022, 30025, 29894, 29863, 57665,
                     28879, 29934})
        EXPECT_FALSE(IsNavigationCommand(acts)) << acts;

    const std::string dir = testsupport::MakeScratchDir("commandrules");
    testsupport::WriteFileBytes(dir + "own.htm", "<a href=\"p&Fenshi&600000&1101\">x</a>");
    testsupport::WriteFileBytes(dir + "stranger.htm", "<a href=\"p&Fenshi&600000&1101\">x</a>");
    foreignpage::ClearTrustedPages();
    foreignpage::NoteOwnPage(dir + "own.htm");
    const struct Case {
        std::string here;
        const char* url;
        DWORD flags;
        bool refused;
    } cases[] = {
        {dir + "own.htm", "p&Fenshi&600000&1101", kHtmlNavigateFromLink, false},
        {dir + "own.htm", "p&Fenshi&600000&1101", 0, true},  // an item's address, a notice
        {dir + "own.htm", "http://www&工具条&30012", 0, true},
        {dir + "stranger.htm", "p&Fenshi&600000&1101", kHtmlNavigateFromLink, true},
        {dir + "stranger.htm", "http://example.com/a.htm", kHtmlNavigateFromLink, false},
        {"", "http://example.com/a.htm", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefuseCommandNavigation(c.here.c_str(), c.url, c.flags), c.refused) << c.here << " " << c.url;
    foreignpage::ClearTrustedPages();
}

}  // namespace
