// The technical-analysis page: its strip per chart kind (made once, filled
// for the market kind of the stock, only unselected when nothing changed),
// the double click that acts as F5, and the keyboard wizard's pick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/MarketRegistry.h"
#include "pages/ViewQuote.h"
#include "platform/ui/Messages.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;

// A technical-analysis page that records its fills and keys.
class RecordingQuote : public CViewQuote {
public:
    // Holds the fills in order of their calls, so a test can check both how often a strip was
    // filled and which fill came last.
    std::vector<std::string> fills;
    std::vector<UINT> keys;
    void FillIndicatorTabs(CNuvCoolTab* strip) override { Fill("指标", strip); }
    void FillTemplateTabs(CNuvCoolTab* strip) override { Fill("模板", strip); }
    void FillIntradayTabs(CNuvCoolTab* strip) override { Fill("分时", strip); }
    // Unlike the other three fills this one records the menu and then runs the real code, so the
    // star field's strip receives its actual page tabs.
    void FillMenuTabs(CNuvCoolTab* strip, UINT menuId) override {
        fills.push_back("菜单" + std::to_string(menuId));
        CViewQuote::FillMenuTabs(strip, menuId);
    }
    // Returns 55 without calling the base. No key switches the view in these tests, and a caller
    // that passes the result on can be recognised by that number.
    int HandleKeyDown(UINT key, UINT, UINT) override {
        keys.push_back(key);
        return 55;
    }
    // Takes only the two steps the strip depends on, first the request and then the work after
    // showing. AfterShowPage reads the kind and the market from the request, so the order matters.
    void Show(LONG kind, WORD market, const char* code) {
        SetPageRequest(Description(kind, 0, market, code));
        AfterShowPage(1);
    }

private:
    // Each fill appends exactly one item. A strip that still holds one item after a second fill
    // must therefore have been emptied before it.
    void Fill(const char* what, CNuvCoolTab* strip) {
        fills.emplace_back(what);
        strip->InsertItem(kBottomTabItemStyle, strip->GetItemCount(), what, -3, 0);
    }
};

class ViewQuoteTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("viewquote");
        // The cached directories are dropped before the program folder changes, so that no path of
        // an earlier folder is still in use when the settings are read.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        // The path is joined by plain concatenation, so the scratch folder's name has to end with
        // a separator. The folder must exist before TabPosition writes its file there.
        std::filesystem::create_directories(home + "Setting");
        ClearMarkets();
        // The first two markets, 0x1101 and 0x1201, share the market kind 0x1000, and 0x4101 has
        // the kind 0x4000. The tests need one pair that matches and one that differs.
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x1201, {marketfixtures::MakeCode(0x1201, "000001", "平安银行")});
        marketfixtures::AddMarket(0x4101, {marketfixtures::MakeCode(0x4101, "CU0001", "沪铜连续")});
        page = NewPage<RecordingQuote>(nullptr, CRect(0, 0, 400, 300));
    }
    void TearDown() override {
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Replaces the whole settings file with this one entry. It has to be written before a page
    // shows its first K-line, because the choice is made when the strip is created.
    void TabPosition(int position) {
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg",
                                    "[Tab设置]\r\nK线图里TAB选中项位置=" + std::to_string(position) + "\r\n");
    }
    // Accepts null as not visible. IsWindowVisible also looks at the parents, so a strip on a
    // hidden page would count as hidden too.
    static bool Visible(CNuvCoolTab* strip) { return strip && strip->IsWindowVisible(); }
    std::string home;
    RecordingQuote* page = nullptr;
};

TEST_F(ViewQuoteTest, TheSameMarketKindKeepsTheItemsAnotherRefills) {
    page->Show(105, 0x1101, "600000");
    CNuvCoolTab* strip = page->GetStripOfKind(105);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(page->m_pBottomTab, strip);
    ASSERT_NE(strip->GetCompanionStrip(), nullptr) << "the K-line strip has a second row";
    EXPECT_FALSE(strip->GetCompanionStrip()->IsWindowEnabled());
    // The first show of a kind makes and fills the strip without noting the market.
    EXPECT_EQ(page->fills, std::vector<std::string>{"指标"});
    EXPECT_EQ(page->LastMarketKind(), 0);

    page->Show(105, 0x1101, "600000");  // now the fill is noted
    EXPECT_EQ(page->fills.size(), 2u);
    EXPECT_EQ(page->LastMarketKind(), 0x1000);
    // An item is selected first, so that the -1 checked after the next show proves that the
    // selection was cleared and had not simply been missing.
    strip->SetCurSel(0);
    page->Show(105, 0x1201, "000001");  // another Shanghai/Shenzhen share: selection cleared only
    EXPECT_EQ(page->fills.size(), 2u);
    EXPECT_EQ(strip->GetCurSel(), -1);
    EXPECT_EQ(strip->GetItemCount(), 1);

    page->Show(105, 0x4101, "CU0001");  // a future: refilled, not appended
    EXPECT_EQ(page->fills.size(), 3u);
    // The kind is the top hexadecimal digit of the market: 0x4101 gives 0x4000, which differs from
    // the noted 0x1000 and so forces the third fill.
    EXPECT_EQ(page->LastMarketKind(), 0x4000);
    EXPECT_EQ(strip->GetItemCount(), 1);
}

TEST_F(ViewQuoteTest, EachChartKindHasItsOwnStripAndOnlyTheCurrentShows) {
    page->Show(105, 0x1101, "600000");
    page->Show(96, 0x1101, "600000");
    // Going back to the first kind brings its strip into view again and has to put away the
    // intraday strip shown in between.
    page->Show(105, 0x1101, "600000");
    CNuvCoolTab* daily = page->GetStripOfKind(105);
    CNuvCoolTab* intraday = page->GetStripOfKind(96);
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(intraday, nullptr);
    EXPECT_NE(daily, intraday);
    EXPECT_TRUE(Visible(daily));
    EXPECT_FALSE(Visible(intraday));
    // A strip that is put away is disabled as well as hidden.
    EXPECT_FALSE(intraday->IsWindowEnabled());

    // The star field has its three market items and the page tabs; Gann the page tabs.
    page->Show(114, 0x1101, "600000");
    CNuvCoolTab* stars = page->GetStripOfKind(114);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetFixedItemCount(), 3);
    EXPECT_EQ(page->fills.back(), "菜单31912");
    // Three of the items are the fixed ones and the rest come from the real menu fill, so only a
    // lower bound is checked.
    EXPECT_GE(stars->GetItemCount(), 6);
    EXPECT_TRUE(Visible(stars));
    EXPECT_FALSE(Visible(daily));

    // A kind without a strip hides them all and gives the charts the whole area.
    page->Show(80, 0x1101, "600000");
    EXPECT_EQ(page->m_pBottomTab, nullptr);
    for (CNuvCoolTab* strip : {daily, intraday, stars}) EXPECT_FALSE(Visible(strip));
    CRect client;
    page->GetClientRect(&client);
    // Without a strip the content reaches down to the client area's bottom edge, with no row kept
    // free below the charts.
    EXPECT_EQ(page->GetContentRect().bottom, client.bottom);
}

TEST_F(ViewQuoteTest, TheChosenFixedItemDecidesTheFill) {
    struct Case {
        int position;
        std::string fill;
        int active;
    };
    // Position 1 selects the templates and position 0 the indicators. Position 7 matches no fixed
    // item, so the strip falls back to the indicators and marks none as active, which gives -1.
    for (const Case& c : {Case{1, "模板", 1}, Case{0, "指标", 0}, Case{7, "指标", -1}}) {
        SCOPED_TRACE(c.position);
        TabPosition(c.position);
        // Every case needs a new page, since a page makes the strip of a kind only once and would
        // not look at the changed position again.
        auto* quote = NewPage<RecordingQuote>(nullptr, CRect(0, 0, 400, 300));
        quote->Show(105, 0x1101, "600000");
        EXPECT_EQ(quote->fills, std::vector<std::string>{c.fill});
        EXPECT_EQ(quote->GetStripOfKind(105)->GetActiveFixedItem(), c.active);
        quote->DestroyWindow();
    }
}

TEST_F(ViewQuoteTest, TheHistoryDayViewerShowsNoStripAndNeverSwitches) {
    // The mode is set before the first show, so the strip is never made, which is more than being
    // hidden: GetStripOfKind stays null.
    page->SetHostMode(2);
    page->Show(105, 0x1101, "600000");
    EXPECT_EQ(page->m_pBottomTab, nullptr);
    EXPECT_EQ(page->GetStripOfKind(105), nullptr);
    page->OnLButtonDblClk(0, CPoint(50, 50));
    EXPECT_TRUE(page->keys.empty());
}

TEST_F(ViewQuoteTest, ADoubleClickTheRegionDeclinesActsAsF5OnTheSwitchingKinds) {
    struct Case {
        LONG kind;
        bool switches;
    };
    for (const Case& c : {Case{105, true}, Case{36, true}, Case{96, true}, Case{114, false}, Case{115, false},
                          Case{116, false}, Case{80, false}}) {
        SCOPED_TRACE(c.kind);
        page->keys.clear();
        // Only the request is set and nothing is shown, so the decision rests on the chart kind
        // alone. The keys are cleared before each case because all the cases share one page.
        page->SetPageRequest(Description(c.kind, 0, 0x1101, "600000"));
        page->OnLButtonDblClk(0, CPoint(50, 50));
        EXPECT_EQ(page->keys, c.switches ? std::vector<UINT>{VK_F5} : std::vector<UINT>{});
    }
}

TEST_F(ViewQuoteTest, AWizardPickOfTheShownMarketKindIsShownInPlace) {
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    StockPick share;
    share.code.m_wMarket = 0x1201;
    share.code.SetCodeText("000001");
    StockPick future = share;
    future.code.m_wMarket = 0x4101;
    // Keeps the share's valid code and changes only the kind, so the 0 expected below can come
    // from nothing but the kind.
    StockPick notAStock = share;
    notAStock.kind = 0x1001;

    EXPECT_EQ(page->OnStockChosen(0x1000, &share), 55) << "the page's Enter handling answers";
    EXPECT_EQ(page->keys, std::vector<UINT>{VK_RETURN});
    // A pick of another market kind is not shown here. The command itself comes back, so the
    // caller can see that the page did not take it.
    EXPECT_EQ(page->OnStockChosen(0x1000, &future), 0x1000);
    EXPECT_EQ(page->OnStockChosen(0x1001, &share), 0);
    EXPECT_EQ(page->OnStockChosen(0x1000, &notAStock), 0);
    EXPECT_EQ(page->OnStockChosen(0x1000, nullptr), 0);
    // Still the single Enter from the first pick: none of the four later calls reached the key
    // handling.
    EXPECT_EQ(page->keys.size(), 1u);
}

}  // namespace
