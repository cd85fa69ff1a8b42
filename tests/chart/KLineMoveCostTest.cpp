/*
 * Tests the cost distribution that belongs to a K-line page: which bar it is worked out for, where
 * it is drawn and what happens when the page goes away. The page computes it into a shared state
 * and result, which the tests read back by date. With the overlay option set, the price figure
 * draws it over its own plot; without that option a chart in the right panel draws it from the
 * page's bars. Options and distribution state outlive a test, so the fixture sets them before each
 * one and clears them afterwards.
 */
#include <gtest/gtest.h>

#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/CostDistribution.h"
#include "chart/special/CutRSubChart.h"
#include "KLinePageFixture.h"

namespace {

class KLineMoveCostTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        InitCostDistribution();
        GetEnvironment()->ReplaceOptionMask(kMoveCostShown | kMoveCostOverlay | kMoveCostFlame);
        RefreshCostColours();
    }
    void TearDown() override {
        GetEnvironment()->ReplaceOptionMask(0);
        InitCostDistribution();
        KLinePageFixture::TearDown();
    }
};

// A bar of -1 stands for the bar under the cursor, so with m_nCursorBar at 40 the result must
// carry the date of bar 40.
TEST_F(KLineMoveCostTest, TheDistributionFollowsTheBarAskedForAndOnlyOnDayPages) {
    MakePage(120);
    const CBarBuffer& bars = *page->m_pMainBuffer;
    ASSERT_EQ(bars.m_nBarCount, 120);
    // Past the end: the last bar.
    page->UpdateMoveCostAtBar(nullptr, 500);
    EXPECT_EQ(page->m_nMoveCostBar, 119);
    ASSERT_EQ(GetMoveCostState()->valid, 1);
    EXPECT_EQ(static_cast<uint32_t>(GetCostDistributionResult()->date), bars.GetDisplayBars()[119].m_dwDate);
    page->m_nCursorBar = 40;
    page->UpdateMoveCostAtBar(nullptr, -1);
    EXPECT_EQ(static_cast<uint32_t>(GetCostDistributionResult()->date), bars.GetDisplayBars()[40].m_dwDate);

    // Cleared first, so that the valid flag left by the day-page calls cannot pass for an outcome
    // of the call on period 7.
    InitCostDistribution();
    page->m_nPeriodCode = 7;
    page->UpdateMoveCostAtBar(nullptr, 10);
    EXPECT_EQ(GetMoveCostState()->valid, 0);
    page->m_nPeriodCode = 6;
}

TEST_F(KLineMoveCostTest, ThePriceFigureDrawsTheDistributionOverItsRightThird) {
    MakePage(120);
    CDrawTechKLine* main = page->FindFigure(0x20000);
    ASSERT_NE(main, nullptr);
    CRecordingDC dc(800, 600);
    main->DrawContent(&dc, 0);
    const RECT plot = main->GetPainter()->GetPlotRect();
    int inRightThird = 0, textBlocks = 0;
    // Rows of one pixel ending at the plot's right edge, reaching at most a
    // third of the plot into it.
    const int third = (plot.right - plot.left) / 3;
    // The arguments are left, top, right and bottom. With a plot 600 pixels wide a third is 200,
    // so a row may start at most 201 pixels left of the plot's right edge; the extra pixel allows
    // for rounding.
    for (const DcRecord& call : dc.CallsOf("FillSolidRect"))
        if (call.args.size() == 4 && call.args[2] == plot.right && call.args[3] - call.args[1] == 1) {
            ++inRightThird;
            EXPECT_GE(call.args[0], plot.right - third - 1);
        }
    for (const DcRecord& call : dc.CallsOf("DrawText"))
        if (call.text.Find("成本分布日期") >= 0) ++textBlocks;
    EXPECT_GT(inRightThird, 0);
    EXPECT_EQ(textBlocks, 1);
    // Off: nothing of it.
    GetEnvironment()->ReplaceOptionMask(0);
    // A fresh recording, because the first still holds the calls that drew the distribution.
    CRecordingDC plain(800, 600);
    main->DrawContent(&plain, 0);
    for (const DcRecord& call : plain.CallsOf("DrawText")) EXPECT_LT(call.text.Find("成本分布日期"), 0);
}

TEST_F(KLineMoveCostTest, WithoutTheOverlayTheRightPanelsCostChartDrawsItUntilThePageGoes) {
    MakePage(120);
    charttest::TestPageView panelHost;
    CCutRSubChart region(CRect(), nullptr, &panelHost, CCutRSubChart::kCostChart);
    CDrawTechKLine* cost = region.AddFigure(40008, nullptr, nullptr);
    ASSERT_NE(cost, nullptr);
    region.SetRectOnHost(CRect(0, 0, 200, 300), &panelHost);
    ASSERT_EQ(region.RegisterFigure(1), cost);
    ASSERT_EQ(sink.GetSmallChartFigure(), cost);

    // The page has been drawn before the tab shows the chart.
    CRecordingDC pageDc(800, 600);
    page->FindFigure(0x20000)->DrawContent(&pageDc, 0);
    // The overlay bit is dropped while the distribution itself stays shown, which hands the
    // drawing to the right panel's chart.
    GetEnvironment()->ReplaceOptionMask(kMoveCostShown | kMoveCostFlame);
    page->UpdateMoveCostAtBar(nullptr, 110);
    // The chart borrows the page's buffer and does not own it, so the pointer has to be cleared
    // when the page is destroyed.
    EXPECT_EQ(cost->m_pBarBuffer, page->m_pMainBuffer);
    CRecordingDC dc(200, 300);
    cost->DrawContent(&dc, 0);


    int rows = 0, dated = 0;
    for (const DcRecord& call : dc.CallsOf("FillSolidRect"))
        if (call.args.size() == 4 && call.args[3] - call.args[1] == 1) ++rows;
    for (const DcRecord& call : dc.CallsOf("DrawText")) {
        EXPECT_LT(call.text.Find("只能在日线图上显示"), 0) << "a day page";
        if (call.text.Find("成本分布日期") >= 0) ++dated;
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(dated, 1);
    EXPECT_EQ(static_cast<uint32_t>(GetCostDistributionResult()->date),
              page->m_pMainBuffer->GetDisplayBars()[110].m_dwDate);

    // The chart must not keep the bars of a page that is gone: it says that
    // only day charts carry the distribution instead.
    page.reset();
    EXPECT_EQ(cost->m_pBarBuffer, nullptr);
    CRecordingDC after(200, 300);
    cost->DrawContent(&after, 0);
    int notices = 0;
    for (const DcRecord& call : after.CallsOf("DrawText"))
        if (call.text.Find("只能在日线图上显示") >= 0) ++notices;
    EXPECT_EQ(notices, 1);
}

}  // namespace
