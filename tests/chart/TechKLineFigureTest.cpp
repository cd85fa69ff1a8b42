/*
 * Tests the scrolling bar figure: how a zoom level and the plot width become a bar pitch and a
 * visible count, how scrolling moves the window of bars, and how values and dates map to pixels
 * and back. The fixture's Make builds bars, buffer and figure, sizes the plot exactly and scrolls
 * to the newest bars; each test then changes the level, the window or the range and reads the
 * figure's fields. Many tests use 500 bars at level 10 in a plot 1002 wide, which shows bars 400
 * to 499. The last part checks the percent axis, which also needs an owner and figure groups.
 */
#include "chart/figures/DrawTechKLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/figures/DragObjManager.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "TestPageView.h"

namespace {

// Bars rise by 1 each and reach 10 above and below their open, so the highest high of a window is
// in its last bar and the lowest low in its first. Dates are plain consecutive integers and leave
// the calendar after 31 bars; the tests need them only unique and ascending.
std::vector<BarRecord> DayBars(int count, int32_t base = 1000) {
    std::vector<BarRecord> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BarRecord& b = bars[i];
        b.m_dwDate = 20200101u + static_cast<uint32_t>(i);
        b.m_nOpen = base + i;
        b.m_nClose = base + i + 5;
        b.m_nHigh = base + i + 10;
        b.m_nLow = base + i - 10;
    }
    return bars;
}

// A scrolling figure on a test host whose plot is exactly plotWidth wide
// (the measured margins are added around it).
class TechFigureTest : public ::testing::Test {
protected:
    void Make(int barCount, int plotWidth, int level, bool compact = false, const char* name = "MACD") {
        bars = DayBars(barCount);
        page.m_nPageMode = compact ? 1 : 0;
        buffer.Init(&page, 0, nullptr);
        // Without bars the buffer is left unfilled and the figure gets a null pointer.
        if (barCount > 0) {
            buffer.SetBars(bars.data(), barCount);
            buffer.m_nBarCount = barCount;
        }
        figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, plotWidth, 300), CRect(0, 0, 0, 0), name, level,
                                                  nullptr);
        figure->SetHost(&host);
        figure->m_pBarBuffer = &buffer;
        figure->m_pBars = barCount > 0 ? bars.data() : nullptr;
        figure->m_nBarCount = barCount;
        figure->SetRectOnHost(CRect(0, 0, plotWidth, 300), nullptr);
        // The first sizing serves only to measure what the figure keeps around its plot. If a
        // width of 1002 left a plot of 940, the margins would be 62 and the second sizing would
        // use 1064.
        int margins = figure->GetBoundsRect().Width() - figure->m_rcPlot.Width();
        figure->SetRectOnHost(CRect(0, 0, plotWidth + margins, 300), nullptr);
        // Comes after the final sizing, because the visible count is worked out from the plot
        // width.
        figure->SetVisibleRange(level, nullptr, nullptr, -1);
        ASSERT_EQ(figure->m_rcPlot.Width(), plotWidth);
        // The newest bars in view, as the page shows them.
        figure->ScrollTo(nullptr, barCount - figure->m_nVisibleCount, FALSE);
    }

    // The figure holds pointers to the host, the buffer and the bars. It is declared last and
    // therefore destroyed first, while they still exist.
    charttest::TestPageView host;
    CCutTechAnalysis page;
    CBarBuffer buffer;
    std::vector<BarRecord> bars;
    std::unique_ptr<CDrawTechKLine> figure;
};

TEST_F(TechFigureTest, FitAllSharesTheWidthAmongTheBars) {
    Make(500, 1002, 0);
    // Two pixels of the plot are not shared out: (1002 - 2) / 500 = 2.
    EXPECT_FLOAT_EQ(figure->m_fBarPitch, 2.0f);
    EXPECT_FLOAT_EQ(figure->m_fBodyWidth, 1.0f);
    EXPECT_EQ(figure->m_nVisibleCount, 500);
    EXPECT_EQ(figure->m_nFirstBar, 0);
    EXPECT_FLOAT_EQ(figure->GetBarPos(0), static_cast<float>(figure->m_rcPlot.left + 2));
    // The table has one entry more than there are visible bars; the extra one closes it and
    // carries the right edge of the plot in its index.
    EXPECT_EQ(figure->m_barPos.size(), 501u);
    EXPECT_EQ(figure->m_barPos.back().index, figure->m_rcPlot.right);
}

TEST_F(TechFigureTest, FitAllCapsAtTenThousandBars) {
    Make(20000, 1002, 0);
    // 1000 usable pixels for the capped 10000 bars give 0.1 each.
    EXPECT_NEAR(figure->m_fBarPitch, 0.1f, 1e-6);
    EXPECT_EQ(figure->m_nVisibleCount, 10000);
    // LastVisibleBar is exclusive: first bar 10000 plus 10000 visible.
    EXPECT_EQ(figure->LastVisibleBar(), 20000);  // the newest bars are in view
}

TEST_F(TechFigureTest, ZoomLevelsPickPitchAndOddBodies) {
    Make(500, 1002, 2);  // pitch 2, body 1
    figure->SetVisibleRange(5, nullptr, nullptr, -1);
    EXPECT_FLOAT_EQ(figure->m_fBarPitch, 5.0f);
    EXPECT_FLOAT_EQ(figure->m_fBodyWidth, 3.0f);  // 5 - 1 = 4, made odd
    // The body at level 5 depends on the body before the change: coming from 1 it was 3, coming
    // from 29 it is 3.75.
    figure->SetVisibleRange(12, nullptr, nullptr, -1);  // pitch 30, body 29
    figure->SetVisibleRange(5, nullptr, nullptr, -1);
    EXPECT_FLOAT_EQ(figure->m_fBodyWidth, 3.75f);  // 5 - 5/4
    // Levels above 16 are cut to 16.
    figure->SetVisibleRange(40, nullptr, nullptr, -1);
    EXPECT_EQ(figure->m_nZoomLevel, 16);
    EXPECT_FLOAT_EQ(figure->m_fBarPitch, 80.0f);
    // Back to fit-all from a wide body still fits every bar.
    figure->SetVisibleRange(0, nullptr, nullptr, -1);
    EXPECT_EQ(figure->m_nVisibleCount, 500);
    EXPECT_EQ(figure->SetVisibleRange(-1, nullptr, nullptr, -1), 0);
}

TEST_F(TechFigureTest, CompactPageUsesItsOwnTable) {
    Make(500, 1002, 11, true);
    // The pitch cannot come from the normal table, which ends at 80.
    EXPECT_FLOAT_EQ(figure->m_fBarPitch, 123.0f);
}

TEST_F(TechFigureTest, CursorBarScrollsIntoView) {
    Make(500, 1002, 10);  // pitch 10: 100 visible
    ASSERT_EQ(figure->m_nVisibleCount, 100);
    EXPECT_EQ(figure->m_nFirstBar, 400);
    // A cursor left of the window becomes its first bar.
    figure->SetCursorBar(50, nullptr, nullptr);
    EXPECT_EQ(figure->m_nFirstBar, 50);
    // A cursor right of the window becomes its last bar: 300 - 100 + 1 = 201.
    figure->SetCursorBar(300, nullptr, nullptr);
    EXPECT_EQ(figure->m_nFirstBar, 201);
    EXPECT_EQ(figure->LastVisibleBar() - 1, 300);
    // -1 stands for no cursor bar and must not move the window.
    figure->SetCursorBar(-1, nullptr, nullptr);
    EXPECT_EQ(figure->m_nFirstBar, 201);
    // Scrolling stops at the last bar, 499, and not at 400, so a window may run past the end of
    // the data.
    figure->ScrollTo(nullptr, 5000, FALSE);
    EXPECT_EQ(figure->m_nFirstBar, 499);
    figure->ScrollTo(nullptr, -5, FALSE);
    EXPECT_EQ(figure->m_nFirstBar, 0);
}

TEST_F(TechFigureTest, BarHitsFollowThePositionTable) {
    Make(500, 1002, 10);
    int x = static_cast<int>(figure->GetBarPos(450));
    EXPECT_EQ(figure->HitTestBar(x, 100, FALSE), 450);
    EXPECT_EQ(figure->HitTestBar(x, 100, TRUE), 450);
    // Bars 399 and 500 are the direct neighbours of the window 400 to 499 and have no position.
    EXPECT_EQ(figure->GetBarPos(399), -1.0f);
    EXPECT_EQ(figure->GetBarPos(500), -1.0f);
}

TEST_F(TechFigureTest, NoBarsGiveOneVisibleAndNoLookups) {
    Make(0, 1002, 0);
    // The count never drops to 0 here, even though there is nothing to show.
    EXPECT_EQ(figure->m_nVisibleCount, 1);
    EXPECT_TRUE(figure->m_barPos.empty());
    EXPECT_EQ(figure->m_nFirstBar, 0);
    EXPECT_EQ(figure->HitTestBar(100, 100, FALSE), -1);
    EXPECT_EQ(figure->HitTestBar(100, 100, TRUE), -1);
    EXPECT_EQ(figure->GetBarPos(0), -1.0f);
    EXPECT_EQ(figure->HitTestBarBody(100, 100, TRUE), -1);
}

TEST_F(TechFigureTest, RangeKeepsWholeUnitsFromOneUp) {
    Make(500, 1002, 10);
    figure->m_nRowCount = 4;
    figure->m_max = 12.9;
    figure->m_min = 10.3;
    figure->NormalizeRange();
    // The span of 2.6 is cut to 2 whole units above the minimum, 10.3 + 2 = 12.3, and 2 over 4
    // rows is 0.5. Cutting a span below 1 the same way would leave nothing, hence the second case.
    EXPECT_DOUBLE_EQ(figure->m_max.m_dValue, 12.3);
    EXPECT_DOUBLE_EQ(figure->m_dValuePerRow, 0.5);
    // A MACD-sized range below one stays as it is and is not flat.
    figure->m_max = 0.9;
    figure->m_min = 0.2;
    figure->NormalizeRange();
    EXPECT_DOUBLE_EQ(figure->m_max.m_dValue, 0.9);
    const CRect& p = figure->m_rcPlot;
    EXPECT_LT(figure->ValueToY(1), p.bottom);
    EXPECT_NE(figure->HitTestBarBody(static_cast<int>(figure->GetBarPos(450)), p.top + 5, TRUE), -1);
}

TEST_F(TechFigureTest, ValueToYStaysInsideThePlot) {
    Make(500, 1002, 10);
    figure->m_max = 2000.0;
    figure->m_min = 1000.0;
    const CRect& p = figure->m_rcPlot;
    EXPECT_EQ(figure->ValueToY(5000), p.top + 1);
    EXPECT_EQ(figure->ValueToY(0), p.bottom - 1);
    // 1500 is halfway up the range; the distance from the bottom is rounded to the nearest pixel
    // by adding 0.5 before the truncation.
    EXPECT_EQ(figure->ValueToY(1500), p.bottom - static_cast<int>(p.Height() * 0.5 + 0.5));
    figure->m_max = 1000.0;  // flat
    // A flat range has no span to divide by, so its values land on the bottom row.
    EXPECT_EQ(figure->ValueToY(1000), p.bottom - 1);
}

TEST_F(TechFigureTest, ValueRangeAgainstTheFirstVisibleOpen) {
    Make(500, 1002, 10);
    // Preset to 1 so that the zeros expected at the end must have been written by the call.
    double up = 1, down = 1;
    ASSERT_EQ(figure->GetValueRange(up, down), 1);
    double base = bars[figure->m_nFirstBar].m_nOpen;
    // The first visible open is 1400 and the last high 1509, so up is about 7.79; the first low of
    // 1390 makes down about -0.71.
    EXPECT_DOUBLE_EQ(up, (bars[499].m_nHigh - base) * 100 / base);
    EXPECT_DOUBLE_EQ(down, (bars[figure->m_nFirstBar].m_nLow - base) * 100 / base);
    // The figure reads this vector directly, so the change takes effect at once. An open of 0
    // cannot serve as divisor.
    bars[figure->m_nFirstBar].m_nOpen = 0;
    EXPECT_EQ(figure->GetValueRange(up, down), 0);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(down, 0);
}

TEST_F(TechFigureTest, ValueToPointMarksBarsLeftOfTheWindow) {
    Make(500, 1002, 10);
    figure->ScrollTo(nullptr, 10, FALSE);
    figure->m_max = 2000.0;
    figure->m_min = 1000.0;
    // Left of the window x is no pixel but the negative number of bars to the first visible one: 3
    // - 10 = -7.
    EXPECT_EQ(figure->ValueToPoint(CValuePoint(bars[3].m_dwDate, 1500)).x, -7);
    EXPECT_EQ(figure->ValueToPoint(CValuePoint(bars[10].m_dwDate, 1500)).x, 0);
    EXPECT_EQ(figure->ValueToPoint(CValuePoint(bars[12].m_dwDate, 1500)).x,
              static_cast<int>(figure->m_barPos[0].x + 2 * figure->m_fBarPitch));
    // A date later than all bars gives the largest int.
    EXPECT_EQ(figure->ValueToPoint(CValuePoint(30000101, 1500)).x, 2147483647);
}

// An owner whose percent limits differ from the defaults.
class LimitsOwner : public CCutTechAnalysis {
public:
    double GetUpperLimit() override { return 20.0; }
    double GetLowerLimit() override { return -10.0; }
};

class PercentAxisTest : public TechFigureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PercentAxisTest, SpansTheOwnersLimitsAroundTheFirstOpen) {
    Make(500, 1002, 10, false, GetParam());
    CTechAnalysisObj* indicator = figure->GetTechIndicator();
    ASSERT_NE(indicator, nullptr);
    page.AddChild(figure.get());
    const CRect rect = figure->GetBoundsRect();
    CDragObjManager first(rect, nullptr, &page), second(rect, nullptr, &page);
    std::vector<IFigureGroup*> groups{&first, &second};
    std::vector<IPainterOwner*> figures{figure.get()};
    figure->GetPainter()->SetFigureLists(&figures, &groups);
    LimitsOwner owner;
    figure->SetOwner(&owner);

    // Not in the first group: the indicator's own extremes.
    second.AddFigure(figure->GetId(), FALSE);
    // Far from both percent results, so each check shows which of the two ways was taken.
    indicator->SetRange(-3.0, 7.0);
    EXPECT_EQ(figure->GetMinValue().m_dValue, -3.0);
    second.RemoveFigure(figure->GetId(), FALSE);
    first.AddFigure(figure->GetId(), FALSE);
    indicator->SetRange(-3.0, 7.0);
    ASSERT_LT(figure->m_nFirstBar, 500);
    const double open = bars[figure->m_nFirstBar].m_nOpen;
    // The first visible open is 1400, which an indicator takes as 1.4.
    const double base = indicator->IsKLine() ? open : open / 1000;
    // The lower limit gives the minimum, the upper one the maximum.
    EXPECT_DOUBLE_EQ(figure->GetMinValue().m_dValue, base * 0.9);
    // For the price figure the limits -10 and 20 give 1260 and 1680.
    EXPECT_DOUBLE_EQ(figure->GetMaxValue().m_dValue, base * 1.2);
    // Here the percentage comes from the caller and may have either sign in both methods: 5 gives
    // 1470 and -5 gives 1330.
    EXPECT_DOUBLE_EQ(indicator->GetScaleMin(figure.get(), 5).m_dValue, base * 1.05);
    EXPECT_DOUBLE_EQ(indicator->GetScaleMax(figure.get(), -5).m_dValue, base * 0.95);
    // No bar in view: the plain extremes.
    const int firstBar = figure->m_nFirstBar;
    // 500 is one past the last bar, so there is no open to start from.
    figure->m_nFirstBar = 500;
    EXPECT_EQ(figure->GetMaxValue().m_dValue, 7.0);
    EXPECT_EQ(indicator->GetScaleMax(figure.get(), 5).m_dValue, 7.0);
    figure->m_nFirstBar = firstBar;
    // The plain-label flag turns the percent axis off; so does a figure without owner.
    figure->GetPainter()->SetFlags(painterflag::kPlainLabels);
    EXPECT_EQ(figure->GetMaxValue().m_dValue, 7.0);
    EXPECT_EQ(indicator->GetScaleMin(figure.get(), 5).m_dValue, -3.0);
    figure->GetPainter()->ClearFlags(painterflag::kPlainLabels);
    figure->SetOwner(nullptr);
    EXPECT_EQ(figure->GetMinValue().m_dValue, -3.0);
    // GetScaleMin is handed its percentage and therefore works without an owner.
    EXPECT_DOUBLE_EQ(indicator->GetScaleMin(figure.get(), 5).m_dValue, base * 1.05);
    // Both lists are locals, while the figure lives on in the fixture, so the painter must let go
    // of them before they disappear.
    figure->GetPainter()->SetFigureLists(nullptr, nullptr);
}

// A price figure takes the open as it is, an indicator in price units.
INSTANTIATE_TEST_SUITE_P(PriceAndIndicator, PercentAxisTest, ::testing::Values("KLINE", "MACD"));

TEST_F(TechFigureTest, MarkedBarsComeFromTheBuffer) {
    Make(10, 1002, 10);
    // 0x2400 is 0x2000 plus 0x0400. Bar 4 has only the latter and is not marked, so 0x2000 makes
    // the difference.
    buffer.GetBars()[3].m_dwFlags = 0x2400;
    buffer.GetBars()[4].m_dwFlags = 0x0400;
    EXPECT_TRUE(figure->IsBarMarked(3));
    EXPECT_FALSE(figure->IsBarMarked(4));
    EXPECT_FALSE(figure->IsBarMarked(10));
    EXPECT_FALSE(figure->IsBarMarked(-1));
    figure->m_pBarBuffer = nullptr;
    // The figure still has its bars, but without the buffer no mark is found.
    EXPECT_FALSE(figure->IsBarMarked(3));
}

}  // namespace
