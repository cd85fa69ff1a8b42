// A page view as the chart host: ShowPage makes the page's cut through the
// registered creator, and answers reach the cut through the page.
#include "PageFixture.h"

#include "app/ui/ProgramGlobals.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "tests/data/MarketFixtures.h"

using namespace pagetest;

namespace {

// Shows charts in a page view and checks that the page creates the right cut, keeps it current and
// passes data to it. The first test registers a creator for a counting cut, so the page is tested
// without a real chart; the second installs the real K-line page over a market of one stock. Cut
// creators are registered outside any page, so each test empties the K-line one at its end. The
// data owner is a local of the test and is detached from the page before the window is destroyed.
struct KLineCut : CVqDrawObj {
    int bindings = 0, answers = 0;
    int OnInitialUpdate(CVqView* host, int) override {
        ++bindings;
        SetHost(host);
        host->AddObject(this);
        return 0;
    }
    void OnData(const CommNotify*, CVqView*) override { ++answers; }
};

// Answers every request for a neighbouring stock with null, so a page has an owner but nothing to
// step through.
struct NoStocks : IHostDataOwner {
    void FillSteppingList(const CStockParam&, std::vector<StockInfo*>&) override {}
    StockInfo* GetNextStock(const StockInfo*) override { return nullptr; }
    StockInfo* GetPrevStock(const StockInfo*) override { return nullptr; }
    void RefreshPage(int, int) override {}
};

TEST_F(PageFixture, ShowPageOnAPageViewShowsItsCutAndRoutesAnswersToIt) {
    KLineCut* made = nullptr;
    // The creator hands the cut over and keeps only a plain pointer for the checks. It also refers
    // to the local variable, so it must be unregistered before the test returns.
    RegisterCutCreator(CutKind::KLine, [&made](const CutCreation&) {
        auto cut = std::make_unique<KLineCut>();
        made = cut.get();
        return std::unique_ptr<CVqDrawObj>(std::move(cut));
    });
    CViewCutPage* page = NewPage();
    NoStocks owner;
    page->SetDataOwner(&owner);
    CStockParam request;
    request.Zero();
    request.m_lId = 35;  // any kind is a chart request for a page view: taken, nothing shown
    EXPECT_EQ(page->ShowPage(request, FALSE, FALSE, 0, FALSE), 0);
    // The request is stored even though ShowPage answered 0 and showed nothing.
    EXPECT_EQ(page->GetPageRequest().m_lId, 35);
    request.m_lId = 105;
    EXPECT_EQ(page->ShowPage(request, FALSE, FALSE, 0, FALSE), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(page->GetCurrentCut(), made);
    EXPECT_EQ(page->GetPageStateValue(), kPageKLine);

    CommNotify quote;
    // The message is handled before SendMessage returns, so the notification can be a local.
    page->SendMessage(g_uMsgCommData, 1, reinterpret_cast<LPARAM>(&quote));
    EXPECT_EQ(made->answers, 1);
    RegisterCutCreator(CutKind::KLine, {});
    page->SetDataOwner(nullptr);
    page->DestroyWindow();
}

TEST_F(PageFixture, TechnicalAnalysisShowsTheKLinePageOfTheStock) {
    // The market list is shared by the whole program; it is emptied here and again at the end, so
    // that no stock leaks from one test to another.
    ClearMarkets();
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    InstallKLinePage();
    CViewCutPage* page = NewPage(nullptr, CRect(0, 0, 500, 300));
    NoStocks owner;
    page->SetDataOwner(&owner);
    CStockParam request;
    request.Zero();
    request.m_lId = 105;
    request.m_code = marketfixtures::Code(0x1101, "600000");
    ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
    auto* cut = dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut());
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(cut->GetStockRecord(), nullptr);
    EXPECT_EQ(cut->GetStockRecord()->m_code.GetCode(), CString("600000"));
    EXPECT_EQ(cut->m_groups.size(), 3u);
    EXPECT_FALSE(cut->m_rect.IsRectEmpty()) << "the page fills the view";
    // The cut must be laid out again on a resize: both its rectangle and the lower edge of its
    // bottom figure have to match the new drawing area.
    page->MoveWindow(0, 0, 640, 480, TRUE);
    EXPECT_EQ(cut->m_rect, page->GetDrawRect()) << "and follows its size";
    EXPECT_EQ(cut->m_pBottomFigure->GetBoundsRect().bottom, page->GetDrawRect().bottom);

    // The page view's requests are the page's: its bar request first.
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket bars = page->BuildRequests(7, codes, packets);
    ASSERT_EQ(bars.size(), 44u);
    EXPECT_EQ(bars[0], 0x07);
    EXPECT_EQ(bars[1], 0x0E);

    RegisterCutCreator(CutKind::KLine, {});
    page->SetDataOwner(nullptr);
    page->DestroyWindow();
    ClearMarkets();
}

}  // namespace
