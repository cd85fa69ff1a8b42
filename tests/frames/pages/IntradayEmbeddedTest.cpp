// The intraday page on an embedded host: a formula change marks the price
// figure's plot as selected where the page sits in a split view and is its
// frame's current page, and clears the mark on a page view of its own or
// on a page that is not the current one.
#include <gtest/gtest.h>

#include "chart/painter/ChartPainter.h"
#include "chart/pages/CutStockTrend.h"
#include "pages/split/VqSplitViewBase.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

struct IntradayEmbeddedTest : pagetest::PageFixture {
    CCutStockTrend* TrendOn(CViewCutPage* host) {
        auto trend = std::make_unique<CCutStockTrend>(CRect(), host, nullptr, trendstate::kPage);
        auto* page = static_cast<CCutStockTrend*>(host->AddObject(std::move(trend)));
        page->OnInitialUpdate(host, 0);
        page->Resize(CRect(0, 0, 600, 400), host, 0);
        return page;
    }
    static bool Selected(CCutStockTrend* page) {
        const RECT r = page->m_pPriceFigure->GetPainter()->GetSelectionRect();
        return r.right > r.left;
    }
};

TEST_F(IntradayEmbeddedTest, AFormulaChangeSelectsThePricePlotOnlyInASplitView) {
    auto* split = NewPage<CVqSplitViewBase>(nullptr, CRect(0, 0, 1000, 600));
    auto* content = dynamic_cast<CViewCutPage*>(split->CreateSubPage(RUNTIME_CLASS(CViewCutPage), "未知"));
    ASSERT_NE(content, nullptr);
    CViewCutPage* own = NewPage(nullptr, CRect(0, 0, 1000, 600));
    EXPECT_TRUE(content->IsEmbedded());
    EXPECT_FALSE(own->IsEmbedded());

    CCutStockTrend* embedded = TrendOn(content);
    embedded->m_pPriceFigure->m_nLineDrawResult = 300;  // where its price line ended
    frame->m_hCurrentPage = own->GetSafeHwnd();
    EXPECT_FALSE(content->IsActiveView());
    embedded->OnFormulaUpdate(content, 0, nullptr);
    EXPECT_FALSE(Selected(embedded)) << "not the frame's current page";
    frame->m_hCurrentPage = content->GetSafeHwnd();
    EXPECT_TRUE(content->IsActiveView());
    embedded->OnFormulaUpdate(content, 0, nullptr);
    ASSERT_TRUE(Selected(embedded));
    const RECT plot = embedded->m_pPriceFigure->GetPainter()->GetPlotRect();
    const RECT selection = embedded->m_pPriceFigure->GetPainter()->GetSelectionRect();
    EXPECT_EQ(selection.left, plot.left - 1);
    EXPECT_EQ(selection.right, 300);
    EXPECT_EQ(selection.top, plot.top);
    EXPECT_EQ(selection.bottom, plot.bottom);

    frame->m_hCurrentPage = own->GetSafeHwnd();
    CCutStockTrend* alone = TrendOn(own);
    alone->m_pPriceFigure->GetPainter()->SetSelectionRect(1, 1, 50, 50, nullptr, 0);
    alone->OnFormulaUpdate(own, 0, nullptr);
    EXPECT_FALSE(Selected(alone)) << "a page of its own clears the mark";
}

}  // namespace
