// A page view as the chart host: ShowPage makes the page's cut through the
// registered creator, and answers reach the cut through the page.
#include "PageFixture.h"

#include "app/ui/ProgramGlobals.h"

using namespace pagetest;

namespace {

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

struct NoStocks : IHostDataOwner {
    void FillSteppingList(const CStockParam&, std::vector<StockInfo*>&) override {}
    StockInfo* GetNextStock(const StockInfo*) override { return nullptr; }
    StockInfo* GetPrevStock(const StockInfo*) override { return nullptr; }
    void RefreshPage(int, int) override {}
};

TEST_F(PageFixture, ShowPageOnAPageViewShowsItsCutAndRoutesAnswersToIt) {
    KLineCut* made = nullptr;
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
    EXPECT_EQ(page->GetPageRequest().m_lId, 35);
    request.m_lId = 105;
    EXPECT_EQ(page->ShowPage(request, FALSE, FALSE, 0, FALSE), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(page->GetCurrentCut(), made);
    EXPECT_EQ(page->GetPageStateValue(), kPageKLine);

    CommNotify quote;
    page->SendMessage(g_uMsgCommData, 1, reinterpret_cast<LPARAM>(&quote));
    EXPECT_EQ(made->answers, 1);
    RegisterCutCreator(CutKind::KLine, {});
    page->SetDataOwner(nullptr);
    page->DestroyWindow();
}

}  // namespace
