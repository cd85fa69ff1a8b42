// The right-panel page view: what counts as a compact host for the strip,
// the strip shown for the partner's stock and page kind, the tab commands,
// and the HTML-only option of FilterMenu.cfg.
#include "DemoPageFixture.h"


#include "app/DirectoryTable.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRMainManager.h"
#include "data/MarketRegistry.h"
#include "pages/ViewRight.h"
#include "pages/VqSplitterWnd.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Puts a K-line page and the right-hand view side by side in a splitter and checks that the right
// view takes its stock, panel and tab from its partner. Setup registers a market holding 600000
// and installs the creators for both panes; without them the pages have nothing to build. ShowPair
// then wires the two views together and loads the page, and the tests inspect the manager that the
// right view ends up with.
struct ViewRightTest : PageFixture {
    NoStocks owner;
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        InstallKLinePage();
        InstallRightPanel();
    }
    void TearDown() override {
        // The window goes first, while the creators and the market its pages were built from still
        // exist; only then are the registrations emptied for the next test.
        if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        RegisterCutCreator(CutKind::KLine, {});
        RegisterCutCreator(CutKind::RightPanel, {});
        ClearMarkets();
        PageFixture::TearDown();
    }
    CVqSplitterWnd* Splitter(CWnd* parent) {
        auto* splitter = new CVqSplitterWnd;
        // The test never deletes the splitter it allocates; the flag leaves that to the
        // destruction of its window.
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
        // The partner link is made before the page is shown, and the right view's first update
        // runs last, when the left page already has a stock to follow.
        page->SetPartnerView(right);
        CStockParam request;
        request.Zero();
        request.m_lId = 105;
        request.m_code = marketfixtures::Code(0x1101, "600000");
        EXPECT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
        right->OnInitialUpdate();
        return right;
    }
};

TEST_F(ViewRightTest, SplitViewsAndPanesOfSplittersInPagesAreCompact) {
    CVqSplitterWnd* inFrame = Splitter(frame);
    auto* pane = dynamic_cast<CViewCutPage*>(inFrame->GetPane(0, 0));
    EXPECT_FALSE(pane->IsEmbeddedOrSplit());
    // The pane sits in a splitter directly under the frame, which alone does not count as compact;
    // host flag 2 makes it so.
    pane->SetHostFlag(2, FALSE);
    EXPECT_TRUE(pane->IsEmbeddedOrSplit());

    CViewCutPage* holder = NewPage(frame, CRect(0, 0, 500, 300));
    CVqSplitterWnd* inPage = Splitter(holder);
    // No flag is set here: the splitter's parent is itself a page, and that is enough.
    EXPECT_TRUE(dynamic_cast<CViewCutPage*>(inPage->GetPane(0, 0))->IsEmbeddedOrSplit());
    EXPECT_FALSE(NewPage(frame)->IsEmbeddedOrSplit());
}

TEST_F(ViewRightTest, TheStripFollowsThePartnerAndTakesTheTabCommands) {
    CViewRight* right = ShowPair(Splitter(frame));
    CCutRMainManager* manager = right->GetManager();
    ASSERT_NE(manager, nullptr);
    // Panel type, stock record and code all come from the partner, since the right view was given
    // no request of its own.
    EXPECT_EQ(manager->GetPanelType(), 4);
    EXPECT_TRUE(right->m_bTabStripShown == FALSE);
    ASSERT_NE(manager->GetStockRecord(), nullptr);
    EXPECT_EQ(manager->GetStockRecord()->GetCode(), "600000");
    // A tab command sent to the view reaches the manager, whose bottom panel switches to it.
    right->SendMessage(WM_COMMAND, 40002, 0);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40002));
    // Other commands keep the page view's own handling.
    right->SendMessage(WM_COMMAND, 40057, 0);
    EXPECT_TRUE(manager->GetBottomPanel()->IsCommand(40002));
}

TEST_F(ViewRightTest, TheHtmlOnlyOptionSelectsTheHtmlTabAndMarksTheHost) {
    const std::string home = testsupport::MakeScratchDir("view_right");
    // Both the folder and the option must be in place before ShowPair, because the strip chooses
    // its tab while the pair is being shown.
    SetProgramFolder(home.c_str());
    ASSERT_TRUE(WritePrivateProfileString("选项", "右边小图只显示ie页面", "1",
                                          (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()));
    CViewRight* right = ShowPair(Splitter(frame));
    ASSERT_NE(right->GetManager(), nullptr);
    EXPECT_TRUE(right->GetManager()->GetBottomPanel()->IsCommand(40007));
    // Besides selecting tab 40007, the option leaves a mark in the view's host flags, tested here
    // as bit 0x2000000.
    EXPECT_NE(right->TestHostFlag(0x2000000), 0u);
}

}  // namespace
