// The right-panel page view: what counts as a compact host for the strip,
// the strip shown for the partner's stock and page kind, the tab commands,
// the HTML-only option of FilterMenu.cfg, and the page's side of the strip's
// notices: the HTML view, the tab windows and the trading window.
#include <algorithm>
#include <filesystem>

#include "DemoPageFixture.h"
#include "RightStripPages.h"

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "app/HtmlPageView.h"
#include "pages/PageViewClasses.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRIndexPanels.h"
#include "chart/panels/CutRMainManager.h"
#include "data/MarketRegistry.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "chart/framework/DetailKinds.h"
#include "pages/TabRight.h"
#include "pages/ViewRight.h"
#include "tasks/monitor/WndAlarmList.h"
#include "pages/VqSplitterWnd.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

struct ViewRightTest : PageFixture {
    // One data owner serves the page and the strip. As a member of the fixture it is still there
    // when TearDown closes their windows.
    NoStocks owner;
    void SetUp() override {
        PageFixture::SetUp();
        // The folder is a global setting, so it is remembered before any test points it elsewhere.
        programFolder = GetProgramFolder();
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        InstallRightStripPages();
    }
    void TearDown() override {
        RemoveRightStripPages(main);
        ClearMarkets();
        PageFixture::TearDown();
        SetProgramFolder(programFolder.GetString());  // a test's own folder holds its FilterMenu.cfg
    }
    CString programFolder;
    // Builds one row with a chart page of 300 on the left and a strip of 200 on the right. The
    // splitter frees itself with its window, so callers do not delete it. EXPECT is used because
    // ASSERT cannot leave a function that returns a value.
    CVqSplitterWnd* Splitter(CWnd* parent) {
        auto* splitter = new CVqSplitterWnd;
        splitter->m_bAutoDelete = TRUE;
        EXPECT_TRUE(splitter->CreateStatic(parent, 1, 2, WS_CHILD | WS_VISIBLE, kSplitterId));
        EXPECT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CViewCutPage), SIZE{300, 300}, nullptr));
        EXPECT_TRUE(splitter->CreateView(0, 1, RUNTIME_CLASS(CViewRight), SIZE{200, 300}, nullptr));
        splitter->MoveWindow(0, 0, 500, 300);
        return splitter;
    }
    // The K-line page of 600000 on the left, the strip as its partner.
    CViewRight* ShowPair(CVqSplitterWnd* splitter) {
        auto* page = dynamic_cast<CViewCutPage*>(splitter->GetPane(0, 0));
        auto* right = dynamic_cast<CViewRight*>(splitter->GetPane(0, 1));
        page->SetDataOwner(&owner);
        right->SetDataOwner(&owner);
        // The two views are linked before the page shows anything, so the strip can take its stock
        // and page kind from the page.
        page->SetPartnerView(right);
        CStockParam request;
        request.Zero();
        request.m_lId = 105;
        request.m_code = marketfixtures::Code(0x1101, "600000");
        EXPECT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
        // The strip makes its panels in this step. It comes after the page has shown 600000, so
        // the panels start with that stock and with the panel type of a K-line page.
        right->OnInitialUpdate();
        return right;
    }
};

TEST_F(ViewRightTest, SplitViewsAndPanesOfSplittersInPagesAreCompact) {
    CVqSplitterWnd* inFrame = Splitter(frame);
    auto* pane = dynamic_cast<CViewCutPage*>(inFrame->GetPane(0, 0));
    EXPECT_FALSE(pane->IsEmbeddedOrSplit());
    // The same pane that did not count as compact a moment ago does so once the flag is set,
    // without any change to its window.
    pane->SetHostFlag(2, FALSE);
    EXPECT_TRUE(pane->IsEmbeddedOrSplit());

    // Here the splitter lies inside a page and not in the frame, and that alone makes its panes
    // compact. A page placed directly in the frame, as checked last, is not.
    CViewCutPage* holder = NewPage(frame, CRect(0, 0, 500, 300));
    CVqSplitterWnd* inPage = Splitter(holder);
    EXPECT_TRUE(dynamic_cast<CViewCutPage*>(inPage->GetPane(0, 0))->IsEmbeddedOrSplit());
    EXPECT_FALSE(NewPage(frame)->IsEmbeddedOrSplit());
}

TEST_F(ViewRightTest, TheStripFollowsThePartnerAndTakesTheTabCommands) {
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    // Type 4 belongs to the K-line kind 105 that ShowPair puts on the left. The intraday kind 96
    // gives type 3 in the next test.
    EXPECT_EQ(manager->GetPanelType(), 4);
    ASSERT_NE(manager->GetStockRecord(), nullptr);
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "600000");

    // The tab strip lies under the panels with the tabs of a stock's K-line
    // page, the trend's selected.
    EXPECT_TRUE(right->m_bTabStripShown == TRUE);
    CTabRight* tabs = right->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->IsWindowVisible());
    std::vector<CString> captions;
    for (int i = 0; i < tabs->GetItemCount(); ++i) captions.push_back(tabs->GetItemAt(i)->caption);
    EXPECT_EQ(captions, (std::vector<CString>{"笔", "价", "势", "指", "成"}));
    EXPECT_EQ(tabs->GetCurSel(), tabs->FindTabById(40003));
    CRect strip, client;
    tabs->GetWindowRect(&strip);
    // The window rectangle is in screen coordinates and has to be converted before it can be
    // compared with the client area.
    right->ScreenToClient(&strip);
    right->GetClientRect(&client);
    EXPECT_EQ(strip.bottom, client.bottom);
    // The panel's rectangle is logical and is converted to device units first. Its lower edge may
    // touch the strip's top but not pass it, or the tabs would cover the panel.
    EXPECT_LE(right->LogicalToDevice(manager->GetBottomPanel()->m_rect).bottom, strip.top);

    // Choosing a tab selects its panel.
    POINT chosen{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(tabs->GetSafeHwnd()))};
    // The message carries the index of the tab, not its command id, and a point whose x tells what
    // happened and whose y holds the strip's window handle. An x of -1 stands for choosing.
    right->SendMessage(g_uMsgTabActivated, static_cast<WPARAM>(tabs->FindTabById(40004)), reinterpret_cast<LPARAM>(&chosen));
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40004));
    // The same message with an x of -6 reports hovering. It names the first tab on purpose, so a
    // selection made by mistake would be noticed.
    POINT hover{-6, chosen.y};
    right->SendMessage(g_uMsgTabActivated, static_cast<WPARAM>(tabs->FindTabById(40001)), reinterpret_cast<LPARAM>(&hover));
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40004)) << "hovering selects nothing";

    right->SendMessage(WM_COMMAND, 40002, 0);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40002));
    // Command, panel and tab have to agree whichever side starts the change: here the command
    // moves the tab, and below the panel does so through OnPanelCommand.
    EXPECT_EQ(tabs->GetCurSel(), tabs->FindTabById(40002)) << "the strip follows the command";
    manager->OnPanelCommand(40001);
    EXPECT_EQ(tabs->GetCurSel(), tabs->FindTabById(40001)) << "and the panel's own tab changes";
    // Other commands keep the page view's own handling.
    right->SendMessage(WM_COMMAND, 40057, 0);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40001));

    // Broker names and codes reach the strip's panels.
    right->SendMessage(WM_COMMAND, 40015, 0);
    right->SendMessage(WM_COMMAND, 29988, 0);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40017)) << "the sell side's names";

    // A stock of another market class brings that class's tabs.
    StockInfo futures;
    // The code lies in market 0x4101, outside the class of the 0x1101 share. The tick tab 40001
    // then no longer exists, so its search gives -1, and 40025 takes the first place.
    futures.m_code = marketfixtures::Code(0x4101, "IF2401");
    manager->ChangeStock(&futures);
    EXPECT_EQ(tabs->FindTabById(40001), -1);
    EXPECT_EQ(tabs->FindTabById(40025), 0);
}

TEST_F(ViewRightTest, TheStripFollowsItsPartnerFromTheKLineToTheIntradayPageAndBack) {
    CVqSplitterWnd* splitter = Splitter(frame);
    CViewRight* right = ShowPair(splitter);
    auto* page = dynamic_cast<CViewCutPage*>(splitter->GetPane(0, 0));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    CTabRight* tabs = right->GetTabStrip();
    // Reads the strip anew at each call, as a change of the partner's kind can replace its items.
    const auto captions = [&] {
        std::vector<CString> texts;
        for (int i = 0; i < tabs->GetItemCount(); ++i) texts.push_back(tabs->GetItemAt(i)->caption);
        return texts;
    };
    // Always goes through the left page and never touches the strip directly, so whatever changes
    // on the strip came by way of the partner. Without further arguments it shows 600000.
    const auto show = [&](LONG kind, uint16_t market = 0x1101, const char* code = "600000") {
        CStockParam request;
        request.Zero();
        request.m_lId = kind;
        request.m_code = marketfixtures::Code(market, code);
        return page->ShowPage(request, TRUE, FALSE, 0, FALSE);
    };
    ASSERT_EQ(show(96), 1);
    EXPECT_EQ(manager->GetPanelType(), 3);
    EXPECT_EQ(captions(), (std::vector<CString>{"笔", "价", "指"}));
    ASSERT_EQ(show(105), 1);
    EXPECT_EQ(manager->GetPanelType(), 4);
    EXPECT_EQ(captions(), (std::vector<CString>{"笔", "价", "势", "指", "成"})) << "the cost tab with the K-line";
    ASSERT_EQ(show(105), 1);
    EXPECT_EQ(captions().size(), 5u) << "the same kind again changes nothing";

    // An index page: the index tick panel of the index without tabs; the
    // K-line brings the tabbed panel back, on the K-line's stock.
    using namespace marketfixtures;
    // The section lists the index 1A0001 under 0x1100 beside the share 600000 under 0x1101, so the
    // test can go to the index and back to the same share.
    ASSERT_EQ(1, Apply(BuildSection(0x1100, 20240105, {MakeKind("指数", 0x1100, 0, 1), MakeKind("A股", 0x1101, 1, 1)},
                                    {MakeCode(0x1100, "1A0001", "上证指数"), MakeCode(0x1101, "600000", "浦发银行")}),
                       2));
    InstallIndexPages();
    // The index page must have been installed by now, or this kind could not be shown.
    ASSERT_EQ(show(17, 0x1100, "1A0001"), 1);
    EXPECT_EQ(manager->GetPanelType(), 6);
    EXPECT_NE(dynamic_cast<CCutRIndexTicks*>(manager->GetActivePanel()), nullptr);
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "1A0001");
    EXPECT_FALSE(right->m_bTabStripShown);
    ASSERT_EQ(show(105), 1);
    EXPECT_EQ(manager->GetPanelType(), 4);
    // The index tick panel was active in between, so this shows that the tabbed panel has taken
    // its place again and does not merely exist.
    EXPECT_EQ(manager->GetActivePanel(), manager->GetBottomPanel());
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "600000") << "the tabbed panel takes the page's stock";
    EXPECT_TRUE(right->m_bTabStripShown);
    // The registration lies outside the fixture and would last beyond this test, so the creator
    // for the index trend is replaced with an empty one.
    RegisterCutCreator(CutKind::IndexTrend, {});
}

// Back on the trend tab after another, the small chart shows the figures it
// showed before, not every figure it owns: the unused ones have no place and
// drew over the whole strip.
TEST_F(ViewRightTest, TheTrendTabShownAgainShowsOnlyTheFiguresItShowedBefore) {
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    CCutRBottom* bottom = manager->GetBottomPanel();
    ASSERT_TRUE(bottom->IsCommand(40003));
    CCutStockTrend* trend = bottom->GetCommodityTrend();
    ASSERT_NE(trend, nullptr);
    // Collects the visible children as pointers, in their own order. Two results are equal only if
    // the very same figures are visible. Empty places in the child list are skipped.
    const auto shown = [&] {
        std::vector<const CVqBase*> children;
        for (const CVqBase* child : trend->m_children)
            if (child && child->IsVisible()) children.push_back(child);
        return children;
    };
    const std::vector<const CVqBase*> before = shown();
    ASSERT_FALSE(before.empty());
    // The comparison needs both visible and hidden figures. If every child were visible from the
    // start, showing all of them again would go unnoticed.
    ASSERT_LT(before.size(), trend->m_children.size()) << "some figures stay hidden on the small chart";
    // Leaving by way of each of two tabs repeats the round trip, and the second round starts from
    // the state that the first one left behind.
    for (const int other : {40001, 40002}) {
        SCOPED_TRACE(other);
        right->SendMessage(WM_COMMAND, static_cast<WPARAM>(other), 0);
        ASSERT_TRUE(bottom->IsCommand(other));
        EXPECT_FALSE(trend->IsVisible());
        right->SendMessage(WM_COMMAND, 40003, 0);
        ASSERT_TRUE(bottom->IsCommand(40003));
        EXPECT_TRUE(trend->IsVisible());
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(ViewRightTest, TheHtmlOnlyOptionSelectsTheHtmlTabAndMarksTheHost) {
    const std::string home = testsupport::MakeScratchDir("view_right");
    // The settings folder is derived from the program folder, so this comes before the path of
    // FilterMenu.cfg is asked for. Both options are written before ShowPair makes the strip.
    SetProgramFolder(home.c_str());
    ASSERT_TRUE(WritePrivateProfileString("选项", "右边小图只显示ie页面", "1",
                                          (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()));
    ASSERT_TRUE(WritePrivateProfileString("选项", "右边小图htm", "news.htm",
                                          (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()));
    CViewRight* right = ShowPair(Splitter(frame));
    ASSERT_NE(right->GetManager(), nullptr);
    CCutRBottom* bottom = right->GetManager()->GetBottomPanel();
    EXPECT_TRUE(bottom->IsCommand(40007));
    // The host itself is marked too, so code that sees only the page can tell that just the HTML
    // tab is in use.
    EXPECT_NE(right->TestHostFlag(0x2000000), 0u);

    // The page made the HTML view of the tab: its child 10163 on the page of
    // the option, shown.
    const HWND html = bottom->GetHtmlWindow();
    ASSERT_TRUE(::IsWindow(html));
    EXPECT_EQ(::GetParent(html), right->GetSafeHwnd());
    EXPECT_EQ(::GetDlgCtrlID(html), 10163);
    // FromHandlePermanent finds only a window object that is really attached to the handle. It
    // makes no temporary wrapper, so the cast to the page view works on the true object.
    IHtmlPageView* view = HtmlPageOf(CWnd::FromHandlePermanent(html));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPageName(), "news.htm");
    EXPECT_TRUE(::IsWindowVisible(html));

    // Another tab hides and disables it; the strip's end destroys it.
    right->GetManager()->OnPanelCommand(40002);
    EXPECT_FALSE(::IsWindowVisible(html));
    EXPECT_FALSE(::IsWindowEnabled(html));
    // Until now the window was only hidden and kept for a return to its tab. Deleting the strip's
    // contents ends it, so the handle is checked and not used afterwards.
    bottom->DeleteContents();
    EXPECT_FALSE(::IsWindow(html));
}

// A right-hand page opened on a description (a split unit's content) keeps
// its panels as its content: it shows the panel the description names
// without the strip and still asks for that panel's data.
TEST_F(ViewRightTest, APageOpenedOnAPanelKeepsItsPanelsShowsThatPanelAloneAndAsksForItsData) {
    auto* right = NewPage<CViewRight>(frame, CRect(0, 0, 300, 400));
    right->SetDataOwner(&owner);
    CStockParam description;
    description.Zero();
    // For a page of this sort the kind field holds the panel's command id and not a chart period
    // or option.
    description.m_lKind = 40002;
    description.m_code = marketfixtures::Code(0x1101, "600000");
    // The request has to be set before the initial update. There is no partner to ask here, so the
    // panels have only this description to go by.
    right->SetPageRequest(description);
    right->OnInitialUpdate();
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    right->ShowPageDescription(description, TRUE, TRUE);
    EXPECT_EQ(right->GetCurrentCut(), manager) << "the page switch kept the panels";
    EXPECT_EQ(right->GetCurrentPanel(), 40002);
    ASSERT_NE(manager->GetBottomPanel(), nullptr);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40002));
    right->ShowStockRecord(FindStock(&description.m_code, false), 1);
    ASSERT_NE(right->GetTabStrip(), nullptr);
    // The tab strip exists but stays hidden even after a stock is shown, because the page stands
    // for a single panel and offers no choice of tabs.
    EXPECT_FALSE(right->GetTabStrip()->IsWindowVisible());
    RequestStockList codes;
    RequestPacketList packets;
    // A request can come back as the returned packet or in the packet list, so the check fails
    // only when both are empty.
    RequestPacket packet = right->BuildRequests(1, codes, packets);
    EXPECT_FALSE(packet.empty() && packets.empty()) << "the panel's data is asked for";
}

// A plain child window that counts the request records it is sent.
class TabWindow : public CWnd {
public:
    // Created without WS_VISIBLE and with a size of 10 by 10, so a test can tell whether the page
    // has shown or moved the window.
    explicit TabWindow(CWnd* parent) {
        EXPECT_TRUE(Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), parent, 5000));
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Registering the same name returns the same number throughout the session, so the
        // comparison works without sharing a variable with the page. The wParam is the id of the
        // tab whose requests are wanted.
        if (message == RegisterWindowMessage("NUV_PARENT_MSG")) {
            requests.push_back(static_cast<int>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> requests;
};

TEST_F(ViewRightTest, TabWindowsAreShownOverTheirTabAskedForRequestsAndHiddenOnOtherTabs) {
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    TabWindow window(right);
    // Returns 1 when the window is taken for the tab. The window is a local of the test and is not
    // handed over for deletion.
    EXPECT_EQ(right->RegisterPanelWindow(40033, &window), 1);
    EXPECT_EQ(right->GetPanelWindow(40033), &window);
    {
        // A second window for the tab is not taken: it goes.
        auto* second = new TabWindow(right);
        // The handle is fetched beforehand, because the rejected window is destroyed during the
        // call and its object can no longer supply it.
        const HWND handle = second->GetSafeHwnd();
        EXPECT_EQ(right->RegisterPanelWindow(40033, second), 0);
        EXPECT_FALSE(::IsWindow(handle));
        // Only the window is gone after the refusal. The object still belongs to the caller.
        delete second;
    }

    manager->OnPanelCommand(40033);
    EXPECT_EQ(window.requests, std::vector<int>{40033}) << "the page builds this tab's requests";
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(window.IsWindowEnabled());
    CRect placed;
    window.GetWindowRect(&placed);
    right->ScreenToClient(&placed);
    // Both rectangles are brought into the page's device coordinates before they are compared. The
    // window has left its 10 by 10 start and fills the bottom panel exactly.
    EXPECT_EQ(placed, right->LogicalToDevice(manager->GetBottomPanel()->m_rect)) << "over the whole strip";

    manager->OnPanelCommand(40001);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsWindowEnabled());
    // A tab for which nothing was registered gives null.
    EXPECT_EQ(right->GetPanelWindow(40034), nullptr);
}

TEST_F(ViewRightTest, TheTradingWindowFollowsTheTickTabWhileItIsShown) {
    CVqSplitterWnd* splitter = Splitter(frame);
    // The default height of 300 is not enough here, so the splitter is made taller and laid out
    // again before the strip is built on it.
    splitter->MoveWindow(0, 0, 500, 700);  // room for ticks under the levels
    splitter->RecalcLayout();
    CViewRight* right = ShowPair(splitter);
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    TabWindow trade(right);
    // The page is given only the handle. The object stays with the test.
    right->m_hTradeWindow = trade.GetSafeHwnd();
    const CRect start(0, 0, 10, 10);
    manager->OnPanelCommand(40001);
    CRect placed;
    trade.GetWindowRect(&placed);
    right->ScreenToClient(&placed);
    EXPECT_EQ(placed, start) << "a hidden trading window stays";

    trade.ShowWindow(SW_SHOW);
    // The strip is already on the tick tab, so the test goes to another tab and back. The return
    // is a real change of tab and places the window, which is now visible.
    manager->OnPanelCommand(40002);
    manager->OnPanelCommand(40001);
    // It lies over the tick tab: under the top panel, across the strip.
    CCutRBottom* bottom = manager->GetBottomPanel();
    ASSERT_NE(bottom->GetTopPanel(), nullptr);
    const CRect& strip = bottom->m_rect;
    // The area starts where the top panel ends, runs down to the bottom of the strip and uses its
    // full width. It is converted to device units because windows are placed in those.
    const CRect expected =
        right->LogicalToDevice(CRect(strip.left, bottom->GetTopPanel()->m_rect.bottom, strip.right, strip.bottom));
    trade.GetWindowRect(&placed);
    right->ScreenToClient(&placed);
    EXPECT_EQ(placed.left, expected.left);
    EXPECT_EQ(placed.right, expected.right);
    EXPECT_EQ(placed.top, expected.top);
    // The window ends above the bottom of the tab, so only an upper limit is checked and not its
    // exact height.
    EXPECT_LT(placed.bottom, expected.bottom);
    // This notice hides the trading window without a change of tab.
    right->OnObjectNotify(30018, nullptr);
    EXPECT_FALSE(trade.IsWindowVisible());
}

TEST_F(ViewRightTest, TheAlarmTabsMakeTheirListsOnceGiveThemTheStockAndTheKindFilter) {
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    right->SendMessage(WM_COMMAND, 40038, 0);
    // Nothing was registered for this tab beforehand, so a list found here was made by the command
    // itself.
    auto* list = dynamic_cast<CWndAlarmList*>(right->GetPanelWindow(40038));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->PanelId(), 40038);
    EXPECT_EQ(::GetParent(list->GetSafeHwnd()), right->GetSafeHwnd());
    ASSERT_NE(list->GetStock(), nullptr);
    EXPECT_EQ(CString(list->GetStock()->GetCode()), "600000");
    CCutRBottom* bottom = manager->GetBottomPanel();
    EXPECT_TRUE(bottom->IsCommand(40038));
    // The very same object is compared, not an equal one: a choice made in the list's menu acts
    // directly on the pane of this tab.
    EXPECT_EQ(list->Filter(), bottom->GetAlarmPane(40038)) << "the list's kind menu reaches the subscription";
    EXPECT_GE(right->GetTabStrip()->FindTabById(40038), 0);
    EXPECT_TRUE(list->IsWindowVisible());
    CRect placed;
    list->GetWindowRect(&placed);
    right->ScreenToClient(&placed);
    EXPECT_EQ(placed, right->LogicalToDevice(bottom->GetAlarmPane(40038)->m_rect)) << "over its pane";

    // Another tab hides it; coming back reuses it.
    right->SendMessage(WM_COMMAND, 40001, 0);
    EXPECT_FALSE(list->IsWindowVisible());
    right->SendMessage(WM_COMMAND, 40038, 0);
    // The pointer is unchanged after the round trip, so the list was hidden and not destroyed. A
    // new list would also have lost its settings.
    EXPECT_EQ(right->GetPanelWindow(40038), list);
    EXPECT_TRUE(list->IsWindowVisible());

    // A stock change reaches the list through the page's notice.
    StockInfo other;
    // This code is not in the market set up for the test. The change works on the record it is
    // handed and needs no lookup.
    other.m_code = marketfixtures::Code(0x1101, "600001");
    manager->ChangeStock(&other);
    ASSERT_NE(list->GetStock(), nullptr);
    EXPECT_EQ(CString(list->GetStock()->GetCode()), "600001");

    // While the page's layout is designed, the list's menu gives way to
    // the design commands and the kind filter follows them.
    const std::string setting = path::ToNative(GetDirectory(DIR_SETTING).view());
    std::filesystem::create_directories(setting);
    const std::string profile = setting + "CorvelStar.ini";
    // Whether the file existed is kept apart from its content, so that afterwards an empty file is
    // written back and a missing one is removed again.
    const bool hadProfile = std::filesystem::exists(profile);
    const std::string kept = hadProfile ? testsupport::ReadFileBytes(profile) : std::string();
    // The section and the option bit are both set up before the menu is opened, since the list
    // looks at the design state while it builds the menu.
    testsupport::WriteFileBytes(profile, "[拆分许可]\r\n");
    GetEnvironment()->SetOptionMask(0, 0x1);
    auto* host = dynamic_cast<CViewCutPage*>(list->FindParentPage());
    ASSERT_NE(host, nullptr);
    const BOOL splitPane = host->TestHostFlag(0x01000000);
    host->ClearHostFlag(0x01000000, FALSE);  // a pane of a split page keeps its menu
    std::vector<CString> texts;
    // Receives the menu in place of the screen and keeps its texts. Returning 0 means that nothing
    // was chosen, so no command runs.
    SetPopupTracker([&](const PopupRequest& request) {
        texts = testsupport::PopupTexts(request);
        return 0u;
    });
    list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->GetSafeHwnd()), MAKELPARAM(10, 10));
    // The tracker, the option bit, the host flag and the profile are put back before the menu
    // texts are checked, so a failed check there does not carry them into other tests.
    SetPopupTracker(nullptr);
    GetEnvironment()->ClearOptionMask(0, 0x1);
    if (splitPane) host->SetHostFlag(0x01000000, FALSE);
    if (hadProfile) testsupport::WriteFileBytes(profile, kept);
    else std::filesystem::remove(profile);
    // (插入内容 comes before them once the split contents are catalogued.)
    const size_t link = std::find(texts.begin(), texts.end(), CString("联动设置...")) - texts.begin();
    // Guards the two index accesses below. If the entry is missing, link equals the number of
    // texts and this check fails before anything is read past the end.
    ASSERT_GE(texts.size(), link + 7);
    EXPECT_EQ(texts[link + 2], CString("退出设计版面"));
    EXPECT_EQ(texts[link + 6], CString()) << "the separator before the kinds";

    // The page's windows go with it.
    const HWND handle = list->GetSafeHwnd();
    // The parent is the splitter, so its whole content goes with it. The list may no longer be
    // used after this, which is why its handle was taken first.
    right->GetParent()->DestroyWindow();
    EXPECT_FALSE(::IsWindow(handle));
}

}  // namespace

namespace {

// Records the tab notices a strip page hears.
class TabNoticeRight : public CViewRight {
public:
    std::vector<WPARAM> notices;
    // Notes the tab index and then lets the base handle the message, so the panel still changes
    // and the test can check both.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == g_uMsgTabActivated) notices.push_back(wParam);
        return CViewRight::OnWndMsg(message, wParam, lParam, pResult);
    }
};

}  // namespace

TEST_F(ViewRightTest, NumericPadPlusAndMinusStepTheTabsRoundAndTellThePage) {
    // The splitter is put together by hand because the recording view has no runtime class of its
    // own: CreateView with the usual class would make a plain strip.
    auto* splitter = new CVqSplitterWnd;
    splitter->m_bAutoDelete = TRUE;
    ASSERT_TRUE(splitter->CreateStatic(frame, 1, 2, WS_CHILD | WS_VISIBLE, kSplitterId));
    ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CViewCutPage), SIZE{300, 300}, nullptr));
    auto* right = new TabNoticeRight;
    // The control id ties the view to row 0 and column 1. With any other id GetPane would not find
    // it, and ShowPair depends on that.
    ASSERT_TRUE(right->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 0, 500, 300), splitter,
                              static_cast<UINT>(splitter->IdFromRowCol(0, 1))));
    splitter->MoveWindow(0, 0, 500, 300);
    ShowPair(splitter);
    CTabRight* tabs = right->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    const int count = tabs->GetItemCount();
    // With more than two tabs the first and the last are neither the same nor direct neighbours,
    // so a wrap cannot be confused with a plain step.
    ASSERT_GT(count, 2);
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);

    tabs->SetCurSel(count - 1);
    EXPECT_EQ(right->HandleKeyDown(VK_ADD, 1, 0), 1);
    EXPECT_EQ(tabs->GetCurSel(), 0) << "after the last: the first";
    // Exactly one notice so far means that neither ShowPair nor SetCurSel sent any. Only the key
    // tells the page.
    ASSERT_EQ(right->notices.size(), 1u);
    EXPECT_EQ(right->notices.back(), 0u);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(static_cast<int>(tabs->GetItemAt(0)->data)));
    EXPECT_EQ(right->HandleKeyDown(VK_SUBTRACT, 1, 0), 1);
    // With five tabs the path is 4, then 0 with plus, then 4 again with minus.
    EXPECT_EQ(tabs->GetCurSel(), count - 1) << "before the first: the last";
    EXPECT_EQ(right->notices.back(), static_cast<WPARAM>(count - 1));
}

TEST_F(ViewRightTest, StockKeysActOnlyInAnEmbeddedStripAndAnIndexIsNeverTaken) {
    marketfixtures::AddMarket(0x1200, {marketfixtures::MakeCode(0x1201, "000001", "平安银行")});
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    for (UINT key : {VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT})
        EXPECT_EQ(right->HandleKeyDown(key, 1, 0), 0) << key;
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "600000");

    // An index handed to the strip is ignored; a stock is taken.
    StockInfo index;
    // The digits are the same as those of the share used below. Only the market, 0x1100 against
    // 0x1201, makes this one an index.
    index.m_code = marketfixtures::Code(0x1100, "000001");
    // Makes sure that the market really counts as an index, otherwise the unchanged stock below
    // would prove nothing.
    ASSERT_TRUE(IsIndexMarketType(index.m_code.m_wMarket));
    right->ShowStockRecord(&index, 0);
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "600000");
    StockInfo other;
    other.m_code = marketfixtures::Code(0x1201, "000001");
    right->ShowStockRecord(&other, 0);
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "000001");
}

TEST_F(ViewRightTest, AWizardPickOfTheShownClassIsTheStripsAndAnotherClassIsHandedBack) {
    CViewRight* right = ShowPair(Splitter(frame));
    ASSERT_NE(right->GetManager(), nullptr);
    // The pick's class is compared with that of the shown stock, so one has to be present.
    ASSERT_NE(right->GetCurrentStock(), nullptr);
    StockPick stock;
    stock.kind = 1;
    stock.code = marketfixtures::Code(0x1101, "600001");
    StockPick future = stock;
    future.code = marketfixtures::Code(0x4001, "IF2501");
    StockPick notAStock = stock;
    notAStock.kind = 0x1001;
    // Not embedded: the same class goes through Enter, which acts only in
    // an embedded strip; another class is handed back; no stock, nothing.
    EXPECT_EQ(right->OnStockChosen(0x1000, &stock), 0);
    // The command comes back for a future, so the caller can pass the pick on. This sets it apart
    // from the 0 of a pick that leads to nothing.
    EXPECT_EQ(right->OnStockChosen(0x1000, &future), 0x1000);
    EXPECT_EQ(right->OnStockChosen(0x1000, &notAStock), 0);
    EXPECT_EQ(right->OnStockChosen(0x1001, &stock), 0);
    EXPECT_EQ(right->OnStockChosen(0x1000, nullptr), 0);
    // None of the five picks has changed the shown stock.
    EXPECT_EQ(right->GetManager()->GetStockRecord()->GetCode(), "600000");
}

TEST_F(ViewRightTest, ThePiePaneIsMadeOnceAndTheCurrentPanelSurvivesAPageFile) {
    CViewRight* right = ShowPair(Splitter(frame));
    // No window was registered for this tab, so the switch itself has to make the pane.
    right->SelectPanel(40035);
    CWnd* pie = right->GetPanelWindow(40035);
    ASSERT_NE(pie, nullptr);
    right->SelectPanel(40004);
    right->SelectPanel(40035);
    EXPECT_EQ(right->GetPanelWindow(40035), pie) << "a second switch reuses the pane";
    // Asking directly returns the existing pane. A second one would leave two windows for the same
    // tab.
    EXPECT_EQ(right->GetOrCreatePanel(40035, 0), pie);
    EXPECT_EQ(right->GetOrCreatePanel(40031, 0), nullptr) << "only the pie pane is made here";

    right->SelectPanel(40004);
    CMemFile file;
    {
        // The inner block closes the archive, which writes its buffer to the file. Without that
        // the load below could read an incomplete header.
        CArchive store(&file, CArchive::store);
        right->SerializePageHeader(store);
    }
    // Moves away from the stored panel first, so that 40004 after loading can come only from the
    // file.
    right->SelectPanel(40001);
    ASSERT_EQ(right->GetCurrentPanel(), 40001);
    // Storing left the position at the end of the data, so the file is rewound before it is read.
    file.SeekToBegin();
    {
        CArchive load(&file, CArchive::load);
        // The same method serves both directions, and the archive's mode decides which. Loading
        // also selects the panel, so the strip is switched and not just the number restored.
        right->SerializePageHeader(load);
    }
    EXPECT_EQ(right->GetCurrentPanel(), 40004);
    EXPECT_TRUE(right->GetManager()->GetBottomPanel()->IsCommand(40004));
}

// The strip's description names the stock its panels show; before they show
// one it is the partner's. An embedding window that names a panel type gets
// those panels without the initial update; type 0 makes none.
TEST_F(ViewRightTest, TheDescriptionNamesTheShownStockAndAnEmbeddingWindowNamesThePanels) {
    CVqSplitterWnd* splitter = Splitter(frame);
    auto* page = dynamic_cast<CViewCutPage*>(splitter->GetPane(0, 0));
    auto* right = dynamic_cast<CViewRight*>(splitter->GetPane(0, 1));
    page->SetPartnerView(right);
    // The request is changed in place and the page is not shown, so the strip has a partner but no
    // stock yet.
    page->GetPageRequest().m_lId = 105;
    // The addresses are compared: the strip returns the partner's own request and not a copy, so a
    // change to one is a change to the other.
    EXPECT_EQ(&right->GetPageDescription(), &page->GetPageRequest()) << "nothing shown yet: the partner's";

    right->InitWithPanel(0);
    EXPECT_EQ(right->GetManager(), nullptr);
    // The stock is named before the panels are made, because they take it from this request.
    right->GetPageRequest().m_code = marketfixtures::Code(0x1101, "600000");
    right->InitWithPanel(18);
    ASSERT_NE(right->GetManager(), nullptr);
    ASSERT_NE(right->GetManager()->GetStockRecord(), nullptr);

    // With the request emptied, the code found in the description below can come only from the
    // stock that the panels show.
    right->GetPageRequest().Zero();
    CStockParam& description = right->GetPageDescription();
    // Once a stock is shown the description is the strip's own request and no longer the
    // partner's, filled in again during the call.
    EXPECT_EQ(&description, &right->GetPageRequest());
    EXPECT_EQ(CString(description.m_code.GetCode()), "600000");
}
