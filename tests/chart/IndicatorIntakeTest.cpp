/*
 * Feeds in-memory bars to a price figure through OnIndicatorData and checks what the intake does
 * to recalculation, scale, first visible bar and date queries. Each test builds bars and passes
 * them to Deliver, which puts them in the shared buffer before sending the notification, so the
 * figure finds both in agreement. Timing comes from the fixture's test clock, which moves only
 * when a test advances it. Tests change public fields or the bars between deliveries and then read
 * the figure back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "platform/Time.h"
#include "TestPageView.h"

namespace {

using timeutil::ScopedTestClock;

// A price object that counts its calculations.
class CountingKLine : public CTechAnalysisKLine {
public:
    // Counts on entry and then runs the real calculation, so scale and scrolling still behave as
    // with the plain price object.
    void CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure, int extra) override {
        ++calculations;
        CTechAnalysisKLine::CalcRange(bars, from, to, mode, figure, extra);
    }
    int calculations = 0;
};

// Dates are consecutive integers, not calendar days: 300 bars end at 20200400. The tests need them
// only ascending and unique.
std::vector<BarRecord> Bars(int count) {
    std::vector<BarRecord> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[i].m_dwDate = 20200101u + static_cast<uint32_t>(i);
        bars[i].m_nOpen = bars[i].m_nClose = 1000;
        // A padded range of 441 whole units: the normalised scale is the raw one.
        bars[i].m_nHigh = 1200;
        bars[i].m_nLow = 800;
    }
    return bars;
}

// A KLINE figure on a test host with a plot of 1002 pixels at level 5
// (pitch 5: 200 bars visible).
class IndicatorIntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, 1002, 300), CRect(0, 0, 0, 0), "KLINE", 5, nullptr);
        figure->SetHost(&host);
        figure->m_pBarBuffer = &buffer;
        figure->SetRectOnHost(CRect(0, 0, 1002, 300), nullptr);
        // The first sizing exists only to measure the margins. The second adds them to the width
        // so that the plot itself is 1002 pixels wide, and 1002 / 5 gives the 200 visible bars the
        // tests rely on.
        int margins = figure->GetBoundsRect().Width() - figure->m_rcPlot.Width();
        figure->SetRectOnHost(CRect(0, 0, 1002 + margins, 300), nullptr);
        auto kline = std::make_unique<CountingKLine>();
        // The raw pointer is taken before the move; the figure owns the object from then on, so
        // the pointer is valid only while the figure keeps this indicator.
        indicator = kline.get();
        figure->SetIndicator(std::move(kline), nullptr);
    }
    // The same count and the caller's own array go into both buffer and notification, so a test
    // must keep its vector alive while the figure may read it.
    void Deliver(std::vector<BarRecord>& bars, int16_t kind, int start = 0) {
        buffer.SetBars(bars.data(), static_cast<int>(bars.size()));
        buffer.m_nBarCount = static_cast<int>(bars.size());
        IndicatorDataNotification n;
        n.m_nKind = kind;
        n.m_nCount = static_cast<int>(bars.size());
        n.m_nStart = start;
        n.m_pBars = bars.data();
        figure->OnIndicatorData(n, &host, FALSE, -1);
    }

    // Members are destroyed in reverse order, so the figure goes before the buffer and host it
    // points to. Keep it declared after them.
    ScopedTestClock clock{1700000000000};
    charttest::TestPageView host;
    CBarBuffer buffer;
    std::unique_ptr<CDrawTechKLine> figure;
    CountingKLine* indicator = nullptr;
};

TEST_F(IndicatorIntakeTest, RealTimeRecalculationWaitsThreeSeconds) {
    auto bars = Bars(300);
    Deliver(bars, kWholeDataKind);
    Deliver(bars, kWholeDataKind);  // same count: the real-time path
    int afterFirst = indicator->calculations;
    clock.Advance(1000);
    Deliver(bars, kWholeDataKind);
    EXPECT_EQ(indicator->calculations, afterFirst);
    // 1000 + 2000 ms makes exactly 3000 since the last calculation, which must be enough. The
    // skipped delivery at 1000 must not restart the wait, or only 2000 would have passed.
    clock.Advance(2000);
    Deliver(bars, kWholeDataKind);
    EXPECT_GT(indicator->calculations, afterFirst);
}

// Real-time updates change the last bar in place (same count).
TEST_F(IndicatorIntakeTest, ALastBarOutsideTheRangeWidensTheScaleAndRedraws) {
    auto bars = Bars(300);
    Deliver(bars, kWholeDataKind);
    double oldMin = figure->m_min.m_dValue, oldMax = figure->m_max.m_dValue;
    bars.back().m_nClose = 1100;  // inside the range
    Deliver(bars, kWholeDataKind);
    // The previous rectangle serves as the redraw sign: empty while 1100 stays within 800 to 1200,
    // the full bounds once the scale changes.
    EXPECT_TRUE(figure->GetPrevRect().IsRectEmpty());
    EXPECT_EQ(figure->m_min.m_dValue, oldMin);
    EXPECT_EQ(figure->m_max.m_dValue, oldMax);
    // Moves past the three-second wait, so the next same-count delivery may recalculate.
    clock.Advance(3000);
    bars.back().m_nLow = 700;
    Deliver(bars, kWholeDataKind);
    EXPECT_LT(figure->m_min.m_dValue, oldMin);
    EXPECT_GE(figure->m_max.m_dValue, oldMax);  // the padding grows with the range
    EXPECT_EQ(figure->GetPrevRect(), figure->GetBoundsRect());
}

TEST_F(IndicatorIntakeTest, CompleteDeliveryShowsThePendingFirstBar) {
    figure->m_nRestoreFirstBar = 150;
    int firstBefore = figure->m_nFirstBar;
    auto few = Bars(300);
    Deliver(few, 0x0402);
    ASSERT_EQ(figure->m_nVisibleCount, 200);
    EXPECT_EQ(figure->m_nRestoreFirstBar, 150);  // 300 - 200 < 150: still pending
    EXPECT_EQ(figure->m_nFirstBar, firstBefore);
    // With 1000 bars the view can start as late as 800, so the pending 150 fits: bars 150 to 349
    // are shown and the request is cleared to -1.
    auto many = Bars(1000);
    Deliver(many, 0x0402);
    EXPECT_EQ(figure->m_nFirstBar, 150);
    EXPECT_EQ(figure->LastVisibleBar() - 1, 349);
    EXPECT_EQ(figure->m_nRestoreFirstBar, -1);
    // Nothing is pending any more, so the view goes to the newest bars: 1200 - 200 = 1000.
    auto newest = Bars(1200);
    Deliver(newest, 0x0402);
    EXPECT_EQ(figure->m_nFirstBar, 1000);
}

TEST_F(IndicatorIntakeTest, NoBarsDisableTheLinesUntilBarsCome) {
    std::vector<BarRecord> none;
    // An empty vector gives a count of 0 and a data pointer that may be null; the intake has to
    // cope with both.
    Deliver(none, kWholeDataKind);
    EXPECT_FALSE(indicator->IsLinesEnabled());
    auto bars = Bars(10);
    Deliver(bars, kWholeDataKind);
    EXPECT_TRUE(indicator->IsLinesEnabled());
}

TEST_F(IndicatorIntakeTest, BarDatesAndDateSearch) {
    auto bars = Bars(10);
    Deliver(bars, kWholeDataKind);
    uint32_t date = 0;
    // The result tells where the index fell: 2 inside the data, 3 past its end, 1 before its
    // start. Outside, the date is that of the nearest end bar.
    EXPECT_EQ(figure->GetBarDate(3, date), 2);
    EXPECT_EQ(date, 20200104u);
    EXPECT_EQ(figure->GetBarDate(10, date), 3);
    EXPECT_EQ(date, 20200110u);
    EXPECT_EQ(figure->GetBarDate(-1, date), 1);
    EXPECT_EQ(date, 20200101u);
    int bar = -1;
    EXPECT_EQ(figure->FindBarByDate(20200105u, bar), 1);
    EXPECT_EQ(bar, 4);
    EXPECT_EQ(figure->FindBarByDate(20300101u, bar), 0);
}

TEST_F(IndicatorIntakeTest, DateQueriesOverBarsWithGaps) {
    auto bars = Bars(5);
    const uint32_t dates[] = {20200106, 20200108, 20200110, 20200114, 20200120};
    const int32_t highs[] = {1200, 1300, 1250, 1100, 1300};
    const int32_t lows[] = {800, 900, 700, 950, 700};
    for (int i = 0; i < 5; ++i) {
        bars[i].m_dwDate = dates[i];
        bars[i].m_nHigh = highs[i];
        bars[i].m_nLow = lows[i];
        bars[i].m_dwVolume = 10u * (i + 1);
    }
    Deliver(bars, kWholeDataKind);

    struct IndexCase {
        uint32_t date;
        int index;
        int before;
    } indexCases[] = {
        {20200106, 0, 99}, {20200110, 2, 99}, {20200111, -1, 2}, {20200101, -1, -1}, {20200130, -1, 4},
    };
    for (const IndexCase& c : indexCases) {
        // 99 is a sentinel: an exact match leaves it untouched, while a miss returns -1 and stores
        // the last earlier bar. 20200111 falls between bars 2 and 3, so it stores 2; a date before
        // all bars stores -1.
        int before = 99;
        EXPECT_EQ(figure->FindBarIndexByDate(c.date, before), c.index) << c.date;
        EXPECT_EQ(before, c.before) << c.date;
    }
    // Both ends count: 20200108 is bar 1 and 20200114 is bar 3, giving 3. On the next line the
    // dates fall back to bars 1 and 4, giving 4.
    EXPECT_EQ(figure->CountBarsBetween(20200108, 20200114), 3);
    EXPECT_EQ(figure->CountBarsBetween(20200109, 20200121), 4);  // each from the bar before it
    EXPECT_EQ(figure->CountBarsBetween(20200101, 20200110), 0);  // before the first bar

    DateSpan range{20200101, 20200110};
    // Result 1 means the start lay before the first bar: it moves to that bar's date and the end
    // is taken from the second span. Result 2 mirrors this for an end past the last bar, and 0
    // means both dates lie within the data.
    EXPECT_EQ(figure->ClipDateRange(range, DateSpan{1, 2}), 1);
    EXPECT_EQ(range.start, 20200106);
    EXPECT_EQ(range.end, 2);
    range = DateSpan{20200107, 20200118};
    EXPECT_EQ(figure->ClipDateRange(range, DateSpan{1, 2}), 0);
    range = DateSpan{20200107, 20200125};
    EXPECT_EQ(figure->ClipDateRange(range, DateSpan{1, 2}), 2);
    EXPECT_EQ(range.start, 1);
    EXPECT_EQ(range.end, 20200120);

    // The first of equal extremes wins; the volumes of the range add up.
    ExtremeRecord highest, lowest;
    BarRangeSums sums;
    // The end index is exclusive. 1300 occurs at bars 1 and 4 and 700 at bars 2 and 4, so the
    // earlier ones win; the volumes are 10 + 20 + 30 + 40 + 50 = 150.
    figure->GetHighLowIndex(0, 5, highest, lowest, sums);
    EXPECT_EQ(highest.m_nBar, 1);
    EXPECT_EQ(highest.m_dValue, 1300);
    EXPECT_EQ(lowest.m_nBar, 2);
    EXPECT_EQ(sums.volume, 150);
    EXPECT_EQ(sums.counters[0], -1);
    // An empty range finds no extreme, which is reported as bar -1.
    figure->GetHighLowIndex(3, 3, highest, lowest, sums);
    EXPECT_EQ(highest.m_nBar, -1);
}

}  // namespace
