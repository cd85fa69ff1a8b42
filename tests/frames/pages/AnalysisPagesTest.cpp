// The pages built on the technical-analysis page: the Level-2 page's F5,
// and the arbitrage and comparison pages, which show the K-line of their
// stock whatever they are asked for and keep their stock lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bars/tabs/NuvCoolTab.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "pages/ViewCompare.h"
#include "pages/ViewLevel2Quote.h"
#include "pages/ViewTLFX.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::Description;

struct RegionCut : CVqDrawObj {
    int OnInitialUpdate(CVqView* host, int) override {
        SetHost(host);
        host->AddObject(this);
        return 0;
    }
};

// A Level-2 page that keeps the commands posted to it (and runs none).
class RecordingLevel2 : public CViewLevel2Quote {
public:
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Everything except WM_COMMAND still takes the real page's path, so key handling is the
        // genuine one; commands stop here and open nothing.
        if (message != WM_COMMAND) return CViewLevel2Quote::WindowProc(message, wParam, lParam);
        commands.push_back(LOWORD(wParam));
        return 0;
    }
};

class AnalysisPagesTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600001", "邯郸钢铁"),
                                           marketfixtures::MakeCode(0x1101, "600002", "齐鲁石化")});
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1100, "1A0001", "上证指数")});
        // The creator is registered outside the fixture and captures this, so TearDown has to
        // replace it with an empty one before the fixture is gone.
        RegisterCutCreator(CutKind::KLine, [this](const CutCreation&) {
            auto cut = std::make_unique<RegionCut>();
            // The caller receives ownership through the returned unique_ptr; only a bare pointer
            // is noted here.
            made.push_back(cut.get());
            return std::unique_ptr<CVqDrawObj>(std::move(cut));
        });
    }
    void TearDown() override {
        RegisterCutCreator(CutKind::KLine, {});
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Looks the three 0x1101 stocks up in the registry that SetUp filled. The pointers are the
    // registry's own entries, so the list must not be used after ClearMarkets.
    std::vector<StockInfo*> Stocks() {
        std::vector<StockInfo*> list;
        for (const char* code : {"600000", "600001", "600002"}) {
            StockCode c{};
            c.m_wMarket = 0x1101;
            c.SetCodeText(code);
            list.push_back(FindStock(&c, false));
        }
        return list;
    }
    // Cuts built through the registered creator, not owned. An empty list proves that a page did
    // not use that creator.
    std::vector<RegionCut*> made;
};

TEST_F(AnalysisPagesTest, TheLevel2PagesF5OpensTheTechnicalAnalysis) {
    auto* page = NewPage<RecordingLevel2>();
    EXPECT_EQ(page->HandleKeyDown(VK_F5, 0, 0), 0);
    // F5 posts its command instead of running it inside the key handler, so the queue has to be
    // pumped before the command shows up.
    AfxPumpPendingMessages();
    EXPECT_EQ(page->commands, std::vector<UINT>{30012});
}

TEST_F(AnalysisPagesTest, TheArbitragePageShowsTheDayKLineWhateverItIsAskedFor) {
    auto* page = NewPage<CViewTLFX>(nullptr, CRect(0, 0, 400, 300));
    struct Case {
        WORD market;
        const char* code;
        // The last field is the m_lId expected after the switch: 36 for the index in market
        // 0x1100, 105 for the stock in market 0x1101.
        LONG kind;
    } cases[] = {{0x1100, "1A0001", 36}, {0x1101, "600000", 105}};
    for (const Case& c : cases) {
        CStockParam shown = page->GetPageRequest();
        // A kind unlike the expected one, set anew for each case, so that finding 0x12015606
        // afterwards shows the page replaced it and did not merely keep it.
        shown.m_lKind = 0x12345678;
        page->SetPageRequest(shown);
        const std::vector<StockInfo*> stocks = Stocks();
        // The list holds 600000 to 600002 only. The index 1A0001 is not among them, so the size of
        // the list is checked just for the stock case.
        page->SetSteppingList(&shown, &stocks, 0);
        EXPECT_EQ(page->ShowPage(Description(96, 48, c.market, c.code), FALSE, FALSE, 0, TRUE), 0);
        EXPECT_EQ(page->GetPageRequest().m_lId, c.kind) << c.code;
        EXPECT_EQ(static_cast<DWORD>(page->GetPageRequest().m_lKind), 0x12015606u) << c.code;
        EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), CString(c.code));
        // The list survives the switch (the host keeps a list holding the stock).
        if (c.market == 0x1101) {
            EXPECT_EQ(page->GetSteppingList().size(), 3u);
        }
        ASSERT_NE(page->GetCurrentCut(), nullptr);
        EXPECT_EQ(page->GetCurrentCut()->GetName(), CString("[图形分析]"));
    }
}

TEST_F(AnalysisPagesTest, TheComparisonPageKeepsItsPeriodAndItsComparedStocks) {
    auto* page = NewPage<CViewCompare>(nullptr, CRect(0, 0, 400, 300));
    CStockParam shown = page->GetPageRequest();
    shown.m_lKind = 2;  // five minutes
    page->SetPageRequest(shown);
    const std::vector<StockInfo*> stocks = Stocks();
    page->SetSteppingList(&shown, &stocks, 0);
    EXPECT_EQ(page->ShowPage(Description(96, 48, 0x1101, "600001"), FALSE, FALSE, 0, TRUE), 0);
    EXPECT_EQ(page->GetPageRequest().m_lId, 105);
    // Only the low byte is compared: the 2 set above must still be there after ShowPage, unlike on
    // the arbitrage page, which overrides the kind.
    EXPECT_EQ(page->GetPageRequest().m_lKind & 0xFF, 2);
    EXPECT_EQ(page->GetSteppingList().size(), 3u);
    // Its own comparison region, not the registered K-line page.
    EXPECT_TRUE(made.empty());
    // The cast checks the concrete type of the region, and the compare flag then tells it from a
    // plain technical-analysis region.
    auto* region = dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->m_bCompare, 1);
    EXPECT_EQ(region->GetName(), CString("[图形分析]"));
}

}  // namespace
