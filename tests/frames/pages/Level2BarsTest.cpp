// The Level-2 page's bars: what the factory makes for the three kinds, the
// simple bar's two tabs, the sizes kept per market class in the main
// profile and the display option 0x80 that follows opening and closing.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "chart/panels/CutRMainManager.h"
#include "data/StockInfo.h"
#include "frames/FrameBarFactory.h"
#include "frames/Lvl2Bottom.h"
#include "frames/Lvl2Right.h"
#include "frames/Lvl2Simple.h"
#include "frames/RightBarWidths.h"
#include "pages/TabRight.h"
#include "pages/ViewRight.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

struct Level2BarsTest : PageFixture {
    std::string profile;
    ULONGLONG options = 0;
    StockInfo shanghai, shanghai2, hongKong;

    void SetUp() override {
        profile = testsupport::MakeScratchDir("level2_bars") + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        if (CEnvironment* env = GetEnvironment()) options = env->GetOptionMask();
        PageFixture::SetUp();
        InstallRightPanel();
        shanghai.m_code = marketfixtures::Code(0x1101, "600000");
        shanghai2.m_code = marketfixtures::Code(0x1101, "600001");
        hongKong.m_code = marketfixtures::Code(0x2101, "00700");
    }
    void TearDown() override {
        PageFixture::TearDown();
        if (CEnvironment* env = GetEnvironment()) env->ReplaceOptionMask(options);
        SetMainProfilePath("CorvelStar.ini");
    }
    bool OptionSet(DWORD bit) { return GetEnvironment()->TestOptionMask(bit, 0) != 0; }
    // The stock the bar's hosted page shows.
    static void Show(CLvl2Right* bar, const StockInfo& stock) {
        CViewRight* view = bar->GetView();
        ASSERT_NE(view, nullptr);
        if (CCutRMainManager* manager = view->GetManager()) manager->ChangeStock(&stock);
        else view->ShowRightPanelPage(const_cast<StockInfo*>(&stock), 19);
    }
    static int Width(CWnd* bar) {
        CRect r;
        bar->GetWindowRect(&r);
        return r.Width();
    }
};

}  // namespace

TEST_F(Level2BarsTest, TheFactoryMakesTheThreeBarsAndTheHostedPagesBecomePanesOfThePage) {
    CViewCutPage* page = NewPage<CViewCutPage>();
    FrameBarMap* map = GetFrameBarMap(frame);
    auto* right = dynamic_cast<CLvl2Right*>(CreateFrameDialogBar(map, frame, page, kLevel2RightKind));
    auto* simple = dynamic_cast<CLvl2Simple*>(CreateFrameDialogBar(map, frame, page, kLevel2SimpleKind));
    auto* bottom = dynamic_cast<CLvl2Bottom*>(CreateFrameDialogBar(map, frame, page, kLevel2BottomKind));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(simple, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(dynamic_cast<CLvl2Simple*>(static_cast<CDlgToolBarBase*>(right)), nullptr);
    for (CDlgToolBarBase* bar : {static_cast<CDlgToolBarBase*>(right), static_cast<CDlgToolBarBase*>(simple)}) {
        EXPECT_EQ(bar->GetSide(), CDlgToolBarBase::kSideRight);
        EXPECT_TRUE(bar->TestBarFlags(CDlgToolBarBase::kResizable));
        EXPECT_EQ(bar->GetCurrentSize(), CSize(226, 200));
    }
    EXPECT_EQ(bottom->GetSide(), CDlgToolBarBase::kSideBottom);
    EXPECT_EQ(bottom->GetCurrentSize(), CSize(226, 200));

    // Both hosted pages are panes of the page and have it as partner.
    const std::vector<CViewCutPage*> panes = page->GetChildPanes();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0], right->GetView());
    EXPECT_EQ(panes[1], simple->GetView());
    EXPECT_EQ(simple->GetView()->GetPartner(), page);
    EXPECT_EQ(simple->GetView()->GetDlgCtrlID(), static_cast<int>(CLvl2Right::kPageId));

    // The simple bar's strip: 逐 and 龙, the detail tab gone, 逐 current.
    CTabRight* tabs = simple->GetView()->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->FindTabById(CLvl2Simple::kDetailPanel), -1);
    const int ticks = tabs->FindTabById(CLvl2Simple::kTicksPanel);
    ASSERT_GE(ticks, 0);
    EXPECT_GE(tabs->FindTabById(CLvl2Simple::kDragonTigerPanel), 0);
    EXPECT_EQ(tabs->GetItemAt(ticks)->caption, "逐");
    EXPECT_EQ(simple->GetView()->GetCurrentPanel(), CLvl2Simple::kTicksPanel);

    // The frame's bars go together; the hosted pages with them.
    const HWND view = simple->GetView()->GetSafeHwnd();
    DestroyFrameBars(frame);
    EXPECT_FALSE(::IsWindow(view));
}

// What a typed code does on the page: both bars' panels show the page's
// stock, the simple bar's strip is fitted to the page's kind and market and
// keeps its two tabs, and its size follows the market class.
TEST_F(Level2BarsTest, BothBarsFollowThePagesStockAndTheSimpleBarItsMarket) {
    CViewCutPage* page = NewPage<CViewCutPage>();
    page->m_nContentKind = 3;
    FrameBarMap* map = GetFrameBarMap(frame);
    auto* right = dynamic_cast<CLvl2Right*>(CreateFrameDialogBar(map, frame, page, kLevel2RightKind));
    auto* simple = dynamic_cast<CLvl2Simple*>(CreateFrameDialogBar(map, frame, page, kLevel2SimpleKind));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(simple, nullptr);
    frame->RecalcLayout();
    auto shownCode = [](CLvl2Right* bar) {
        CViewRight* view = bar->GetView();
        const StockInfo* stock = view && view->m_pPanelObj ? view->m_pPanelObj->GetStockRecord() : nullptr;
        return stock ? std::string(stock->m_code.GetCode().GetString()) : std::string();
    };
    CTabRight* tabs = simple->GetView()->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    auto barTabsThere = [&] {
        return tabs->FindTabById(CLvl2Simple::kTicksPanel) >= 0 && tabs->FindTabById(CLvl2Simple::kDragonTigerPanel) >= 0 &&
               tabs->FindTabById(CLvl2Simple::kDetailPanel) < 0;
    };

    // Activation hands both panels the stock and the simple bar its class.
    page->OnActivatePage(0, &shanghai, 0, page);
    EXPECT_EQ(shownCode(right), "600000");
    EXPECT_EQ(shownCode(simple), "600000");
    EXPECT_EQ(simple->GetLastMarketClass(), 0x1000);
    EXPECT_EQ(tabs->GetPageKind(), 3);
    EXPECT_TRUE(barTabsThere());

    // Another stock of the class: both panels change, the tab the trader
    // chose stays.
    simple->GetView()->SelectPanel(CLvl2Simple::kDragonTigerPanel);
    page->OnStockChanged(&shanghai2);
    EXPECT_EQ(shownCode(right), "600001");
    EXPECT_EQ(shownCode(simple), "600001");
    EXPECT_EQ(simple->GetView()->GetCurrentPanel(), CLvl2Simple::kDragonTigerPanel);

    // The page turns to its K-line: the strip hears the kind.
    page->m_nContentKind = 4;
    page->OnStockChanged(&shanghai2);
    EXPECT_EQ(tabs->GetPageKind(), 4);
    EXPECT_TRUE(barTabsThere());

    // A futures contract: another class, the strip fitted to it (its ticks
    // tab is 40025) with the bar's two tabs, the ticks shown.
    StockInfo futures;
    futures.m_code = marketfixtures::Code(0x4101, "IF0912");
    page->OnStockChanged(&futures);
    EXPECT_EQ(shownCode(right), "IF0912");
    EXPECT_EQ(shownCode(simple), "IF0912");
    EXPECT_EQ(simple->GetLastMarketClass(), 0x4000);
    EXPECT_GE(tabs->FindTabById(40025), 0);
    EXPECT_TRUE(barTabsThere());
    EXPECT_EQ(simple->GetView()->GetCurrentPanel(), CLvl2Simple::kTicksPanel);
    DestroyFrameBars(frame);
}

TEST_F(Level2BarsTest, TheSimpleBarTakesTheSizeStoredForTheShownStocksClass) {
    CLvl2Simple* bar = CLvl2Simple::MakeOnFrame(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Sizes().IsEmpty()) << "no section: no sizes";
    bar->ShowWindow(SW_SHOW);
    frame->RecalcLayout();

    // A Shanghai stock stores the bar's size for its class.
    Show(bar, shanghai);
    bar->OnMarketChanged(0);
    EXPECT_EQ(bar->GetLastMarketClass(), 0x1000);
    ASSERT_NE(bar->Sizes().Find(0x1000), nullptr);
    EXPECT_EQ(*bar->Sizes().Find(0x1000), CSize(226, 200));

    // Resized while a Hong Kong stock is shown: that is Hong Kong's size.
    Show(bar, hongKong);
    bar->OnMarketChanged(0);
    bar->ExecuteBarCommand(CDlgToolBarBase::kCmdZoom50);
    const CSize hongKongSize = bar->GetCurrentSize();
    ASSERT_NE(hongKongSize.cx, 226);
    ASSERT_NE(bar->Sizes().Find(0x2000), nullptr);
    EXPECT_EQ(*bar->Sizes().Find(0x2000), hongKongSize);

    // Back to Shanghai: 226 wide again, laid out; Hong Kong again its size.
    Show(bar, shanghai);
    bar->OnMarketChanged(0);
    EXPECT_EQ(bar->GetCurrentSize(), CSize(226, 200));
    EXPECT_EQ(Width(bar), 226);
    EXPECT_EQ(bar->GetSavedSize(), hongKongSize) << "the size before becomes the saved one";
    Show(bar, hongKong);
    bar->OnMarketChanged(0);
    EXPECT_EQ(bar->GetCurrentSize(), hongKongSize);
    // Another stock of the class changes nothing.
    bar->ExecuteBarCommand(CDlgToolBarBase::kCmdZoom30);
    const CSize resized = bar->GetCurrentSize();
    Show(bar, hongKong);
    bar->OnMarketChanged(0x2102);
    EXPECT_EQ(bar->GetCurrentSize(), resized);

    // The table is written when the bar goes: one key per class.
    bar->DestroyWindow();
    EXPECT_NE(GetPrivateProfileCString(RightBarWidths::kSection, "4096", "", profile.c_str()), "");
    EXPECT_NE(GetPrivateProfileCString(RightBarWidths::kSection, "8192", "", profile.c_str()), "");
    RightBarWidths saved;
    saved.Load(profile.c_str());
    ASSERT_NE(saved.Find(0x2000), nullptr);
    EXPECT_EQ(*saved.Find(0x2000), resized);
}

TEST_F(Level2BarsTest, StoredSizesAreReadWhenTheBarIsMadeAndBadOnesAreLeftOut) {
    WritePrivateProfileString(RightBarWidths::kSection, "4096", "MCBAAAAAEGAAAAAA", profile.c_str());  // 300 x 100
    WritePrivateProfileString(RightBarWidths::kSection, "8192", "AAAAAAAAEGAAAAAA", profile.c_str());  // width 0
    WritePrivateProfileString(RightBarWidths::kSection, "0", "MCBAAAAAEGAAAAAA", profile.c_str());
    CLvl2Right* bar = CLvl2Right::MakeOnFrame(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Sizes().Entries().size(), 1u);
    EXPECT_EQ(bar->GetClassSize(0x1101), CSize(300, 100));
    EXPECT_EQ(bar->GetCurrentSize(), CSize(226, 200)) << "the bar starts at its default size";
    EXPECT_EQ(bar->GetClassSize(0x4101), CSize(226, 200)) << "a new class takes the current size";
    EXPECT_NE(bar->Sizes().Find(0x4000), nullptr);
}

TEST_F(Level2BarsTest, OptionEightyFollowsTheSimpleBarAndAOnePixelBarClearsIt) {
    CEnvironment* env = GetEnvironment();
    CLvl2Simple* simple = CLvl2Simple::MakeOnFrame(frame, nullptr);
    ASSERT_NE(simple, nullptr);
    simple->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    env->SetOptionMask(0x80, 0);
    simple->ShowBar(5);
    EXPECT_TRUE(simple->IsBarOpen());
    EXPECT_FALSE(OptionSet(0x80)) << "shown open clears it";
    simple->ShowBar(0);
    EXPECT_FALSE(simple->IsBarOpen());
    EXPECT_TRUE(OptionSet(0x80)) << "closed sets it";

    // The right bar's open and close do nothing; a layout 1 pixel across clears it.
    CLvl2Right* right = CLvl2Right::MakeOnFrame(frame, nullptr);
    ASSERT_NE(right, nullptr);
    right->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    right->ShowBar(0);
    EXPECT_TRUE(right->IsBarOpen());
    env->SetOptionMask(0x80, 0);
    right->ExecuteBarCommand(CDlgToolBarBase::kCmdClose);
    EXPECT_EQ(right->GetSizeAcross(), 1);
    EXPECT_FALSE(OptionSet(0x80));

    // Page activation: chart kinds set it while shown; the tab strip hears
    // an index-like stock and the page kind.
    simple->UpdateDockSide(1, 3, &shanghai);
    EXPECT_TRUE(OptionSet(0x80));
    env->ClearOptionMask(CLvl2Simple::kFollowsPage, 0);
    simple->UpdateDockSide(0, 8, &shanghai);
    EXPECT_FALSE(OptionSet(0x80)) << "kind 8 follows option 0x20000000";
    simple->UpdateDockSide(2, 4, &shanghai);
    EXPECT_EQ(simple->GetView()->GetTabStrip()->GetPageKind(), 4);
}

TEST_F(Level2BarsTest, PictureOfTheSimpleBar) {
    CLvl2Simple* bar = CLvl2Simple::MakeOnFrame(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    bar->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    Show(bar, shanghai);
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("level2-pictures");
    EXPECT_TRUE(RenderWindowToPng(bar, (folder + "level2-simple.png").c_str()));
}
