/*
 * Checks how a minute figure converts between bar numbers, pixels and values, along with its row
 * settings and the scans over value series. The figure reads positions from tables in its own
 * members, so most tests use a subclass that fills those tables itself and then ask for a bar, a
 * column or a point. Tables, plot rectangle and bar count have to agree; a test that changes one
 * of them afterwards does so to reach an edge case.
 */
#include "chart/figures/VqMinuteFigure.h"

#include <gtest/gtest.h>

#include <climits>

#include "chart/painter/ChartPainterEx.h"

namespace {

// A minute figure whose layout puts bar i at x = left + 1 + i * step, as the
// derived figures do, so the conversions have a table to work on.
class LaidOutFigure : public CVqMinuteFigure {
public:
    LaidOutFigure(const CRect& rect, int bars) : CVqMinuteFigure(rect, CRect(0, 0, 0, 0)) {
        m_nBarCount = bars;
        Layout();
    }
    // Only counts, so a call to it leaves the tables built by Layout() as they are.
    void RecalAxisScalePos(int) override { ++layouts; }
    void Layout() {
        // The last bar lands one pixel inside the right edge: 22 pixels and 11 bars give (22 - 2)
        // / 10 = 2, bars at 1 to 21. One bar would divide by zero, so the single-bar case is built
        // with two and lowered afterwards.
        double step = static_cast<double>(m_rcPlot.Width() - 2) / (m_nBarCount - 1);
        m_barPos.clear();
        for (int i = 0; i < m_nBarCount; ++i)
            m_barPos.push_back({static_cast<float>(m_rcPlot.left + 1 + i * step), i});
        // One entry more than there are bars, so that slot i runs from column i to column i + 1
        // and the last slot has a right end too.
        m_columnX.assign(m_nBarCount + 1, 0.0f);
        for (int i = 0; i <= m_nBarCount; ++i) m_columnX[i] = static_cast<float>(m_rcPlot.left + i * step);
        m_nVisibleCount = m_nBarCount;
    }
    int layouts = 0;
};

TEST(MinuteFigure, ConstructionKeepsThePlotInsideTheMarginsAndNeverNegative) {
    // The margins go inwards: 210 - 7 = 203 on the right, 220 - 8 = 212 at the bottom.
    CVqMinuteFigure figure(CRect(10, 20, 210, 220), CRect(5, 6, 7, 8));
    EXPECT_EQ(figure.m_rcPlot, CRect(15, 26, 203, 212));
    EXPECT_EQ(figure.m_nBarCount, 241);
    EXPECT_EQ(figure.m_nRowHeight, 18);
    ASSERT_NE(figure.GetPainterEx(), nullptr);
    EXPECT_EQ(figure.GetPainterEx()->m_dwFlags, 0x50010u);
    EXPECT_TRUE(figure.TestState(8));

    CVqMinuteFigure negative(CRect(-50, -40, -10, -5), CRect(0, 0, 0, 0));
    EXPECT_EQ(negative.m_rcPlot, CRect(0, 0, 0, 0));
    CVqMinuteFigure loaded;
    EXPECT_EQ(loaded.GetPainterEx(), nullptr);
}

TEST(MinuteFigure, HitTestBarNotExactRoundsLeftOfTheFirstBarToMinusOne) {
    LaidOutFigure figure(CRect(0, 0, 102, 100), 101);  // step 1
    double x0 = figure.GetBarX(0);
    EXPECT_EQ(figure.HitTestBar(static_cast<int>(x0) + 10, 50, FALSE), 10);
    EXPECT_EQ(figure.HitTestBar(static_cast<int>(x0), 50, FALSE), 0);
    LaidOutFigure wide(CRect(0, 0, 202, 100), 101);   // step 2
    int first = static_cast<int>(wide.GetBarX(0));
    // One pixel left is -0.5 steps and three pixels are -1.5. Plain truncation would give 0 and
    // -1, and a point before the first bar would pass for bar 0.
    EXPECT_EQ(wide.HitTestBar(first - 1, 50, FALSE), -1);  // -step < d < 0
    EXPECT_EQ(wide.HitTestBar(first - 3, 50, FALSE), -2);
    LaidOutFigure single(CRect(0, 0, 100, 100), 2);
    single.m_nBarCount = 1;
    EXPECT_EQ(single.HitTestBar(50, 50, FALSE), -1);
}

TEST(MinuteFigure, HitTestBarExactUsesSlotBoundaries) {
    LaidOutFigure figure(CRect(0, 0, 22, 50), 11);  // bars at 1, 3, 5 ...
    EXPECT_EQ(figure.HitTestBar(0, 10, TRUE), 0);
    EXPECT_EQ(figure.HitTestBar(3, 10, TRUE), 1);
    EXPECT_EQ(figure.HitTestBar(3, 60, TRUE), -1);  // below the plot
}

TEST(MinuteFigure, TableLookupsAnswerMinusOneOutside) {
    LaidOutFigure figure(CRect(0, 0, 102, 100), 11);
    EXPECT_EQ(figure.GetBarX(-1), -1.0);
    EXPECT_EQ(figure.GetBarX(figure.m_nBarCount), -1.0);
    EXPECT_GE(figure.GetBarX(figure.m_nBarCount - 1), 0.0);
    EXPECT_EQ(figure.GetColumnX(-1), -1);
    EXPECT_EQ(figure.GetColumnX(figure.m_nVisibleCount), static_cast<int>(figure.m_columnX[figure.m_nVisibleCount]));
    EXPECT_EQ(figure.GetColumnX(figure.m_nVisibleCount + 1), -1);
}

TEST(MinuteFigure, ValueToPointAndBack) {
    LaidOutFigure figure(CRect(0, 0, 102, 100), 101);
    // m_max and m_min are still equal here, which leaves no range to divide by.
    EXPECT_EQ(figure.ValueToPoint(CValuePoint(5, 5)), CPoint(-1, -1));  // flat scale
    figure.m_max = 20.0;
    figure.m_min = 10.0;
    // 15 is the middle of 10 to 20, so half of the 100 rows; bar 10 at step 1 lies 10 pixels right
    // of bar 0.
    CPoint p = figure.ValueToPoint(CValuePoint(10, 15));
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(p.x, static_cast<int>(figure.GetBarX(0) + static_cast<int>(10 * 1.0 + 0.5)));
    // The painter's plot rectangle is empty until a layout gives it one.
    EXPECT_EQ(figure.PointToValue(p.x, p.y, 0).y, 0.0);
    figure.GetPainterEx()->m_nLeft = 0;
}

TEST(MinuteFigure, RowsAndFormat) {
    LaidOutFigure figure(CRect(0, 0, 100, 90), 11);
    // Zero rows keep the default height of 18, as there is no count to divide the plot by.
    figure.SetRows(0, 1);
    EXPECT_EQ(figure.m_nRowHeight, 18);
    EXPECT_EQ(figure.m_nRowCount, 0);
    EXPECT_EQ(figure.m_bFixedRows, 1);
    // 90 / 4 = 22.5, cut to 22.
    figure.SetRows(4, 0);
    EXPECT_EQ(figure.m_nRowHeight, 22);
    double perRow = 0;
    EXPECT_EQ(figure.ValuePerRow(8.0, perRow), 8.0);
    EXPECT_EQ(perRow, 2.0);
    figure.SetKeyName("MACD");
    EXPECT_TRUE(figure.HasIndicator("MAC"));
    EXPECT_FALSE(figure.HasIndicator("KDJ"));
    EXPECT_EQ(figure.m_strKeyName, "MACD0");
}

TEST(MinuteFigure, BarSpanIsClippedToThePlot) {
    LaidOutFigure figure(CRect(0, 0, 22, 50), 11);
    CRect span;
    // Half a step is added on both sides: bars 2 and 4 stand at 5 and 9, so the span runs from 4
    // to 10.
    figure.GetBarSpanRect(2, 5, span);  // last lowered to 4
    EXPECT_EQ(span.left, static_cast<int>(figure.GetBarX(2) - 1));
    EXPECT_EQ(span.right, static_cast<int>(figure.GetBarX(4) + 1));
    figure.GetBarSpanRect(0, 0, span);
    EXPECT_EQ(span.left, 0);
}

TEST(MinuteFigure, SeriesScansSkipMissingValues) {
    const int32_t values[] = {5, INT_MAX, -3, 9, 2};
    int min = INT_MAX;
    EXPECT_EQ(ScanIntMax(values, 0, 5, INT_MIN, min), 9);
    EXPECT_EQ(min, -3);
    // With a last argument of 1 the distance counts in both directions; with 0 only values above
    // the base do, and -3 no longer matters.
    EXPECT_EQ(MaxDeviation(values, 0, 5, 4, 1), 7);   // |-3 - 4|
    EXPECT_EQ(MaxDeviation(values, 0, 5, 4, 0), 5);   // 9 - 4
    EXPECT_EQ(MaxDeviation(values, 1, 2, 4, 0), 0);   // nothing but a marker
    FormulaNumber series[] = {FormulaNumber(3.0), FormulaNumber(), FormulaNumber(-1.5), FormulaNumber(8.0)};
    double lo = 0, hi = 0;
    int loAt = 0, hiAt = 0;
    ScanNumberSeriesAt(series, 0, 4, lo, hi, loAt, hiAt);
    EXPECT_EQ(lo, -1.5);
    EXPECT_EQ(loAt, 2);
    EXPECT_EQ(hi, 8.0);
    EXPECT_EQ(hiAt, 3);
}

}  // namespace
