// The intraday price and volume figures: the scale around the previous
// close, the shared scale modes, the volume maximum, the line sets.
#include <gtest/gtest.h>

#include <vector>

#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/DrawTVolume.h"
#include "chart/figures/TrendLineSet.h"
#include "chart/painter/ChartPainterEx.h"
#include "tests/chart/IntradayPageFixture.h"
#include "tests/chart/TestPageView.h"

namespace {

using Page = trendtest::TrendOwnerPage;

// Half of the rows lie above the previous close and half below, so the largest deviation is spread
// over rows / 2. In the last case 9750 is 250 away from 10000: 250 / 5 gives 50 per row and a
// scale from 9750 to 10250.
TEST(TrendPriceFigure, TheScaleIsSymmetricAroundThePreviousCloseWithAtLeastOnePriceStepPerRow) {
    charttest::TestPageView host;
    struct Case {
        const char* name;
        std::vector<int32_t> prices;
        int decimals;
        int rows;
        double step;
    } cases[] = {
        {"flat day at 2 decimals: one displayed step (10 raw) per row", {10000, 10000}, 2, 10, 10.0},
        {"flat day at 0 decimals: no minimum", {10000, 10000}, 0, 10, 0.0},
        {"deviation 250 over 10 rows", {10100, 9750, 10050}, 2, 10, 50.0},
    };
    for (const Case& c : cases) {
        CDrawTStockTrend figure(CRect(0, 0, 400, 300), CRect(), 0);
        figure.SetHost(&host);
        figure.m_nDecimals = c.decimals;
        // Raw prices are in thousandths, so one step at two decimals, 0.01, is 10 raw units. A
        // flat day then still spans 9950 to 10050 instead of shrinking to a line.
        figure.m_nPriceDivisor = 1000;
        figure.m_nRowCount = c.rows;
        std::vector<PriceSlot> slots;
        for (int32_t p : c.prices) slots.push_back(PriceSlot{p, 0, {}});
        const void* series[1] = {slots.data()};
        TrendUpdate u{static_cast<int>(slots.size()), 0, 10000, 0, 0, 1, series};
        figure.OnUpdate(&u, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(figure.m_dValuePerRow, c.step) << c.name;
        int top = 0, bottom = 0;
        figure.ScaleBounds(top, bottom);
        EXPECT_EQ(top - 10000, 10000 - bottom) << c.name;
        EXPECT_EQ(top, 10000 + static_cast<int>(c.rows / 2 * c.step)) << c.name;
    }
}

TEST(TrendPriceFigure, TheLimitModeDrawsTenPercentAroundTheCloseAndTogglesBackToThePercentage) {
    Page page;
    CDrawTStockTrend figure(CRect(0, 0, 400, 300), CRect(), 0);
    figure.SetOwner(&page);
    figure.m_nRowCount = 10;
    figure.SetPrevClose(10000);
    // ToggleScaleMode is static and remembers the mode and value it replaced, so what an earlier
    // test saved has to be dropped first.
    CDrawTStockTrend::ResetSavedScaleMode();
    page.mode = kScalePercent;
    page.value = 0.034;
    CDrawTStockTrend::ToggleScaleMode(&page.value, &page.mode, kScaleLimit);
    EXPECT_EQ(page.mode, kScaleLimit);
    EXPECT_DOUBLE_EQ(page.value, 0.1);
    int top = 0, bottom = 0;
    figure.ScaleBounds(top, bottom);
    // A tenth of the previous close 10000 is 1000, which gives 11000 and 9000.
    EXPECT_EQ(top, 11000);
    EXPECT_EQ(bottom, 9000);
    CDrawTStockTrend::ToggleScaleMode(&page.value, &page.mode, kScaleLimit);
    EXPECT_EQ(page.mode, kScalePercent);
    EXPECT_DOUBLE_EQ(page.value, 0.034);
    // From the own scale the limit mode is switched on and off.
    page.mode = kScaleOwn;
    CDrawTStockTrend::ToggleScaleMode(&page.value, &page.mode, kScaleLimit);
    EXPECT_EQ(page.mode, kScaleLimit);
    CDrawTStockTrend::ToggleScaleMode(&page.value, &page.mode, kScaleLimit);
    // The second toggle returns to the mode the first one left, here the own scale with value 0,
    // and not to the percentage saved earlier.
    EXPECT_EQ(page.mode, kScaleOwn);
    EXPECT_DOUBLE_EQ(page.value, 0.0);
    CDrawTStockTrend::ToggleScaleMode(nullptr, &page.mode, kScaleLimit);  // nothing
}

TEST(TrendVolumeFigure, TheMaximumIsRecomputedFromSlotZeroAndNeverRaisedByMissingValues) {
    charttest::TestPageView host;
    CDrawTVolume figure(CRect(0, 0, 400, 200), CRect(), 0);
    figure.SetHost(&host);
    // 0x7FFFFFFF marks a missing value. Taken as a volume it would be the maximum and flatten
    // every real bar, so 500 has to win.
    std::vector<int32_t> volumes = {500, 0x7FFFFFFF, 300};
    // The update passes raw pointers into this vector. The reserved room keeps push_back below
    // from moving the data, which would leave the pointer in the array dangling.
    volumes.reserve(8);
    std::vector<PriceSlot> slots = {PriceSlot{10, 0, {}}, PriceSlot{11, 0, {}}, PriceSlot{12, 0, {}}};
    // The order matters: volumes first, price slots second.
    const void* two[2] = {volumes.data(), slots.data()};
    TrendUpdate u{3, 0, 0, 0, 0, 2, two};
    figure.OnUpdate(&u, &host);
    EXPECT_EQ(figure.Maximum(), 500);
    EXPECT_EQ(figure.m_pPriceSlots, slots.data());
    EXPECT_EQ(figure.m_rcUpdate, figure.GetBoundsRect()) << "a raised maximum repaints the figure";

    // A push below the maximum repaints only the plot.
    volumes.push_back(100);
    // An update that starts past slot 0 can only raise the maximum. The new 100 is below 500, so
    // the scale stands and the area around the plot needs no repaint.
    TrendUpdate push{4, 2, 0, 0, 0, 2, two};
    figure.OnUpdate(&push, &host);
    EXPECT_EQ(figure.Maximum(), 500);
    EXPECT_EQ(figure.m_rcUpdate, CRect(figure.GetPainter()->GetPlotRect()));

    // A new day (first slot 0) shrinks the scale; one series carries no prices.
    std::vector<int32_t> day2 = {40, 60};
    const void* one[1] = {day2.data()};
    TrendUpdate day{2, 0, 0, 0, 0, 1, one};
    figure.OnUpdate(&day, &host);
    // Starting at slot 0 the maximum is built anew from 40 and 60; the old 500 would otherwise
    // squash the new day's bars.
    EXPECT_EQ(figure.Maximum(), 60);
    EXPECT_EQ(figure.m_pPriceSlots, nullptr);
    const void* three[3] = {day2.data(), slots.data(), nullptr};
    TrendUpdate many{2, 0, 0, 0, 0, 3, three};
    figure.OnUpdate(&many, &host);
    // The second of the three series does point to price slots, but the number of series decides,
    // and the pointer is dropped.
    EXPECT_EQ(figure.m_pPriceSlots, nullptr) << "only exactly two series carry prices";
}

TEST(TrendLineSetTest, LinesAreAddedOnceSizedClearedAndReportedWithoutPriceAndVolume) {
    TrendLineSet set;
    // The -1 ends the list, so 5 is never added. Price (0) and volume (1) are kept in the set like
    // 26, and only CollectExtraIds leaves them out.
    set.AddLines({0, 26, 1, -1, 5});
    ASSERT_EQ(set.Lines().size(), 3u) << "the list ends at -1";
    set.ResizeLines(4);
    // The marker value shows whether the second AddLines replaces the line: a new one would have
    // lost the 77.
    set.Find(26)->data[2] = 77;
    set.AddLines({26});
    EXPECT_EQ(set.Find(26)->data[2], 77) << "adding twice keeps the line and its data";
    set.AddLines({27});
    set.ClearLines();
    EXPECT_EQ(set.Find(26)->data[2], 0);
    EXPECT_FALSE(set.Find(27)->HasData()) << "a line never sized stays without data";
    int16_t ids[8] = {};
    ASSERT_EQ(set.CollectExtraIds(ids, 8), 2);
    EXPECT_EQ(ids[0], 26);
    EXPECT_EQ(ids[1], 27);
    EXPECT_STREQ(set.Find(26)->attr->name.GetString(), "IOPV");
}

}  // namespace
