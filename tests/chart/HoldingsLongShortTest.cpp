// The open-interest figure's range and title, and the long/short figure of
// the index pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPageView.h"
#include "chart/figures/DrawTotalHoldings.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawTLongShort.h"
#include "platform/ui/Dc.h"

namespace {

// Drives the two figures directly, without a page: Place gives them a size and a host, Update
// hands over a series, and the drawing goes to a recording context. The checks read the range
// members after an update, or search the recorded calls for texts, background fills and pen
// colours. Records pile up in a context, so a test clears them before counting the next call.
// kNoValue marks a minute without a value, which must not widen the range.
constexpr int32_t kNoValue = 0x7FFFFFFF;

// The axis positions are recalculated last, once the rectangle, host and bar count are set.
template <class Figure>
void Place(Figure& figure, charttest::TestPageView& host) {
    figure.m_rect = CRect(0, 0, 400, 200);
    figure.SetRectOnHost(figure.m_rect, &host);
    figure.SetBarCount(241);
    figure.RecalAxisScalePos(0);
}

// Passes a pointer to the caller's values, with count points in total and first as the start of
// the new ones. The 1 before series is the number of its entries.
template <class Figure>
void Update(Figure& figure, std::vector<int32_t>& values, int count, int first) {
    const void* series[1] = {values.data()};
    TrendUpdate u{count, first, 0, 0, 0, 1, series};
    figure.OnUpdate(&u, nullptr);
}

std::vector<CString> Texts(const CRecordingDC& dc) {
    std::vector<CString> texts;
    for (const DcRecord& call : dc.Calls())
        if (!call.text.IsEmpty()) texts.push_back(call.text);
    return texts;
}

// Finds the text anywhere inside a drawn one, so "120" is also found in "1200".
bool HasText(const CRecordingDC& dc, const char* text) {
    for (const CString& t : Texts(dc))
        if (t.Find(text) >= 0) return true;
    return false;
}

// A title is cleared by filling its area with the background colour, so the number of such fills
// tells how often that happened.
int BackgroundFills(const CRecordingDC& dc) {
    int n = 0;
    for (const DcRecord& call : dc.CallsOf("FillSolidRect"))
        if (call.color == chartenv::ColorValue(chartenv::kBackground)) ++n;
    return n;
}

class HoldingsLongShort : public ::testing::Test {
protected:
    charttest::TestPageView host;
};

TEST_F(HoldingsLongShort, TheOpenInterestRangeStartsAtTheFirstValueAndThenOnlyWidens) {
    CDrawTotalHoldings figure{CRect(), CRect()};
    Place(figure, host);
    // Values past the count stay 0 and must not enter the range, or the minimum would drop to 0.
    std::vector<int32_t> values(241, 0);
    values[0] = 120000, values[1] = 120400, values[2] = 119800;
    Update(figure, values, 3, 0);
    EXPECT_DOUBLE_EQ(figure.m_min.m_dValue, 119800);
    EXPECT_DOUBLE_EQ(figure.m_max.m_dValue, 120400);
    // Minutes 3 to 9 still hold 0 although the count becomes 13. The update starts at 10, so they
    // must not pull the minimum down, and the gap at 12 must not become the maximum.
    values[10] = 120100, values[11] = 119900, values[12] = kNoValue;
    Update(figure, values, 13, 10);
    EXPECT_DOUBLE_EQ(figure.m_min.m_dValue, 119800);
    EXPECT_DOUBLE_EQ(figure.m_max.m_dValue, 120400);
    // The gap is filled and the same span is sent again: the maximum rises to 120900 and the
    // minimum stays.
    values[12] = 120900;
    Update(figure, values, 13, 10);
    EXPECT_DOUBLE_EQ(figure.m_max.m_dValue, 120900);
    EXPECT_DOUBLE_EQ(figure.m_min.m_dValue, 119800);
}

TEST_F(HoldingsLongShort, TheOpenInterestTitleIsClearedOnlyForANewMinute) {
    CDrawTotalHoldings figure{CRect(), CRect()};
    Place(figure, host);
    std::vector<int32_t> values = {120000, 120400, 119800};
    Update(figure, values, 3, 0);
    CRecordingDC dc(400, 200);
    figure.SetCursorIndex(1, 0, &dc);
    EXPECT_EQ(BackgroundFills(dc), 1);
    EXPECT_TRUE(HasText(dc, "总持指标"));
    EXPECT_TRUE(HasText(dc, "总持:"));
    EXPECT_TRUE(HasText(dc, "120400"));
    dc.ClearRecords();
    figure.SetCursorIndex(1, 0, &dc);
    EXPECT_EQ(BackgroundFills(dc), 0) << "the same minute is drawn over";
    EXPECT_TRUE(HasText(dc, "120400"));
    dc.ClearRecords();
    // -1 falls back to index 2, the last of three values. That differs from the minute shown
    // before, hence one clear.
    figure.SetCursorIndex(-1, 0, &dc);
    EXPECT_EQ(BackgroundFills(dc), 1);
    EXPECT_TRUE(HasText(dc, "119800")) << "no cursor: the last minute";
}

TEST_F(HoldingsLongShort, TheLongShortTitleFollowsTheLastMinuteInThePriceUnit) {
    CDrawTLongShort figure{CRect(), CRect()};
    Place(figure, host);
    // The title divides by the unit, so the last value 1200 shows as 120.
    figure.SetValueFormat(10, 0, FALSE);
    std::vector<int32_t> values = {-300, 500, 1200};
    Update(figure, values, 3, 0);
    EXPECT_EQ(figure.m_nTitleIndex, 2);
    CRecordingDC dc(400, 200);
    figure.DrawContent(&dc, 0);
    EXPECT_TRUE(HasText(dc, "多空指标"));
    EXPECT_TRUE(HasText(dc, "120"));
    // A unit of 0 counts as 1.
    figure.SetValueFormat(0, 0, FALSE);
    dc.ClearRecords();
    figure.DrawContent(&dc, 0);
    EXPECT_TRUE(HasText(dc, "1200"));
    // Dividing by a unit of 0 in floating point would print as "inf".
    for (const CString& t : Texts(dc)) EXPECT_EQ(t.Find("inf"), -1) << t.GetString();
    // Count 0 resets the range.
    Update(figure, values, 0, 0);
    // The vector still holds three values; the count alone decides that there is nothing to show.
    EXPECT_DOUBLE_EQ(figure.m_max.m_dValue, 0);
    EXPECT_DOUBLE_EQ(figure.m_min.m_dValue, 0);
    EXPECT_EQ(figure.m_nTitleIndex, -1);
}

TEST_F(HoldingsLongShort, EqualLongShortValuesDrawAxesWithoutLineOrTitle) {
    CDrawTLongShort figure{CRect(), CRect()};
    Place(figure, host);
    // Equal values leave a range of zero height, with nothing to scale a line by.
    std::vector<int32_t> values = {0, 0, 0, 0};
    Update(figure, values, 4, 0);
    CRecordingDC dc(400, 200);
    figure.DrawContent(&dc, 0);
    EXPECT_FALSE(dc.Calls().empty()) << "the axes";
    EXPECT_FALSE(HasText(dc, "多空指标"));
    // Axes may be polylines too, so the pen colour tells the figure's own line apart.
    for (const DcRecord& call : dc.CallsOf("Polyline"))
        EXPECT_NE(call.pen.lopnColor, chartenv::ColorValue(37)) << "no long/short line";
}

}  // namespace
