/*
 * Checks how bar dates are packed into 32-bit keys and how a price figure replays its bars from
 * the start. The codec tests are plain calls, while the replay tests share a fixture of 200 rising
 * bars. That fixture ties page, buffer, host and figure together and scrolls to the newest bar;
 * its tests then drive ReplayBegin, ReplayMove and ReplayEnd and read the figure's view fields.
 * The figure points straight into the fixture's bar vector, so the vector must not be resized
 * after SetUp.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/figures/BarDateCodec.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/BarRecord.h"
#include "data/MarketHead.h"
#include "TestPageView.h"

namespace {

SYSTEMTIME Date(int y, int mo, int d, int h = 0, int mi = 0) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    return t;
}

struct DateCase {
    const char* name;
    int period;
    SYSTEMTIME date;
    uint32_t key;
};

TEST(BarDateCodec, EncodesAndDecodesEveryPeriodForm) {
    // Day forms are year, month and day as decimal digits: 20090305. Minute forms count the year
    // from 1990 and add month, day, hour and minute: 2009 gives 19 and so 1903051430. From 2012 on
    // such keys exceed 2^31, so they must stay unsigned, and 2032 gives 4212311500, still below
    // 2^32.
    const DateCase cases[] = {
        {"five-minute", 5, Date(2009, 3, 5, 14, 30), 1903051430u},
        {"day", 6, Date(2009, 3, 5), 20090305u},
        {"one-minute past 2^31", 1, Date(2016, 3, 5, 14, 30), 2603051430u},
        {"multi-day", 9, Date(2020, 12, 31), 20201231u},
        {"180-minute uses the minute form", 10, Date(2009, 3, 5, 14, 30), 1903051430u},
        {"last packable minute year", 3, Date(2032, 12, 31, 15, 0), 4212311500u},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeBarDate(c.period, c.date), c.key);
        // The result starts as zero and hour and minute are compared for day forms too, so
        // decoding a day key must not leave a time behind.
        SYSTEMTIME back{};
        DecodeBarDate(c.period, c.key, back);
        EXPECT_EQ(back.wYear, c.date.wYear);
        EXPECT_EQ(back.wMonth, c.date.wMonth);
        EXPECT_EQ(back.wDay, c.date.wDay);
        EXPECT_EQ(back.wHour, c.date.wHour);
        EXPECT_EQ(back.wMinute, c.date.wMinute);
    }
}

TEST(BarDateCodec, RefusesWhatCannotBeKeyed) {
    // A minute key of 2033 would wrap the unsigned value onto 1990.
    EXPECT_EQ(EncodeBarDate(1, Date(2033, 1, 1, 9, 30)), 0u);
    // Zero is the answer for a date that has no key. Periods 0 and 11 lie just outside the forms 1
    // to 10.
    EXPECT_EQ(EncodeBarDate(0, Date(2009, 3, 5)), 0u);
    EXPECT_EQ(EncodeBarDate(11, Date(2009, 3, 5)), 0u);
    // The date is filled beforehand, so the zeros below show that decoding an unknown period
    // clears it and does not leave it as it was.
    SYSTEMTIME out = Date(2001, 1, 1, 1, 1);
    DecodeBarDate(12, 20090305u, out);
    EXPECT_EQ(out.wYear, 0);
    EXPECT_EQ(out.wDay, 0);
}

TEST(BarDateCodec, MinuteIndexWalksTheSessions) {
    MarketKindInfo kind{};
    for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
    // Sessions are in minutes of the day: 570 to 690 is 9:30 to 11:30 and 780 to 900 is 13:00 to
    // 15:00. Index 120 is the end of the morning and 121 is already 781, as the 780 of the
    // afternoon has no index of its own. That makes 241 indices, and 300 is held at the close.
    kind.m_sessions[0][0] = 570;
    kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780;
    kind.m_sessions[1][1] = 900;
    const int cases[][2] = {{0, 570}, {120, 690}, {121, 781}, {240, 900}, {300, 900}};
    for (const auto& c : cases) EXPECT_EQ(MinuteIndexToTime(241, c[0], &kind), c[1]) << "index " << c[0];
    EXPECT_EQ(MinuteIndexToTime(241, 5, nullptr), 0);
    EXPECT_EQ(MinuteIndexToTime(0, 5, &kind), 0);
}

TEST(BarDateCodec, InvalidBars) {
    // Each bad bar is a copy of the good one with a single field set to zero, so a failure points
    // to that field.
    BarRecord good{};
    good.m_dwDate = 20200101;
    good.m_nOpen = good.m_nHigh = good.m_nLow = good.m_nClose = 100;
    EXPECT_FALSE(IsInvalidBar(good));
    BarRecord noDate = good;
    noDate.m_dwDate = 0;
    BarRecord zeroLow = good;
    zeroLow.m_nLow = 0;
    EXPECT_TRUE(IsInvalidBar(noDate));
    EXPECT_TRUE(IsInvalidBar(zeroLow));
}

// A price figure over day bars two days apart (20200101, 20200103, ...).
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        bars.resize(200);
        for (int i = 0; i < 200; ++i) {
            BarRecord& b = bars[i];
            // Keys rise by plain addition, with no calendar behind them: bar 3 is 20200107. The
            // date tests rely on these values.
            b.m_dwDate = 20200101u + 2u * static_cast<uint32_t>(i);
            b.m_nOpen = b.m_nClose = 1000 + i;
            b.m_nHigh = 1010 + i;
            b.m_nLow = 990 + i;
        }
        buffer.Init(&page, 0, nullptr);
        // The bars are handed over before the rectangle and the range are set, and ScrollTo comes
        // last because it needs the visible count. The view then ends on the newest bar, which is
        // the view ReplayEnd has to bring back.
        buffer.SetBars(bars.data(), 200);
        buffer.m_nBarCount = 200;
        figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0), "KLINE", 3, nullptr);
        figure->SetHost(&host);
        figure->m_pBarBuffer = &buffer;
        figure->m_pBars = bars.data();
        figure->m_nBarCount = 200;
        figure->SetRectOnHost(CRect(0, 0, 400, 300), nullptr);
        figure->SetVisibleRange(3, nullptr, nullptr, -1);
        figure->ScrollTo(nullptr, 200 - figure->m_nVisibleCount, FALSE);
    }

    // Members are destroyed in reverse order, so the figure goes first, while the host, buffer and
    // bars it points to still exist. Keep it last.
    charttest::TestPageView host;
    CCutTechAnalysis page;
    CBarBuffer buffer;
    std::vector<BarRecord> bars;
    std::unique_ptr<CDrawTechKLine> figure;
};

TEST_F(ReplayTest, BeginShowsTheStartAndEndRestoresTheView) {
    const int visibleBefore = figure->m_nVisibleCount;
    const int levelBefore = figure->m_nZoomLevel;
    figure->ReplayBegin();
    EXPECT_EQ(figure->ReplayIsActive(), 1);
    // The last bar is counted as an end, one past index 199, and so is LastVisibleBar below.
    EXPECT_EQ(figure->ReplayGetLastBar(), 200);
    EXPECT_EQ(figure->m_nFirstBar, 0);
    EXPECT_EQ(figure->m_nZoomLevel, 6);
    figure->ReplayEnd();
    EXPECT_EQ(figure->ReplayIsActive(), 0);
    EXPECT_EQ(figure->m_nZoomLevel, levelBefore);
    EXPECT_EQ(figure->m_nVisibleCount, visibleBefore);
    EXPECT_EQ(figure->LastVisibleBar(), 200);
}

TEST_F(ReplayTest, EndRestoresAPitchThatIsNoZoomLevel) {
    // A range zoom leaves a pitch of its own under the level it had.
    figure->m_fBarPitch = 7.25f;
    figure->m_fBodyWidth = 5.0f;
    // The axis is worked out again before the visible count is noted, so that the count belongs to
    // the pitch of 7.25 and not to the zoom level.
    figure->RecalAxisScalePos(0);
    const int visibleBefore = figure->m_nVisibleCount;
    const int levelBefore = figure->m_nZoomLevel;
    figure->ReplayBegin();
    figure->ReplayMove(20);
    figure->ReplayEnd();
    EXPECT_FLOAT_EQ(figure->m_fBarPitch, 7.25f);
    EXPECT_FLOAT_EQ(figure->m_fBodyWidth, 5.0f);
    EXPECT_EQ(figure->m_nZoomLevel, levelBefore);
    EXPECT_EQ(figure->m_nVisibleCount, visibleBefore);
    EXPECT_EQ(figure->LastVisibleBar(), 200);
}

TEST_F(ReplayTest, MoveStaysInsideTheReplayAndScrollsPastTheView) {
    figure->ReplayBegin();
    figure->ReplayMove(2);
    // From 2 a step of -5 would give -3 and is held at 0; the step of 1000 below is held at 199 in
    // the same way.
    figure->ReplayMove(-5);
    EXPECT_EQ(figure->ReplayGetPosition(), 0);
    figure->ReplayMove(1000);
    EXPECT_EQ(figure->ReplayGetPosition(), 199) << "on the last bar";
    EXPECT_EQ(figure->m_nFirstBar, 200 - figure->m_nVisibleCount);
}

// The replay stands on bar first + position: it shows that bar and the
// title names it, or the cursor's bar among those shown, never a bar still
// hidden.
TEST_F(ReplayTest, TheTitleNamesTheBarTheReplayStandsOn) {
    figure->SetCursorBar(150, nullptr, nullptr);
    figure->ReplayBegin();
    EXPECT_EQ(figure->ReplayStandingBar(), 0);
    EXPECT_EQ(figure->TitleBar(), 0) << "the cursor's bar is still hidden";
    figure->ReplayMove(10);
    EXPECT_EQ(figure->TitleBar(), 10);
    // Bar 4 lies before the standing bar 10 and is already shown, so the cursor wins, and it keeps
    // the title after the replay ends.
    figure->SetCursorBar(4, nullptr, nullptr);
    EXPECT_EQ(figure->TitleBar(), 4) << "the cursor on a bar shown";
    figure->ReplayEnd();
    EXPECT_EQ(figure->TitleBar(), 4);
}

TEST_F(ReplayTest, DatesOfPositionsAndPositionsOfDates) {
    figure->ReplayBegin();
    SYSTEMTIME date{};
    ASSERT_TRUE(figure->ReplayGetDate(3, &date));
    // Position 3 is the key 20200101 + 2 * 3 = 20200107, hence day 7.
    EXPECT_EQ(date.wDay, 7);
    EXPECT_FALSE(figure->ReplayGetDate(3, nullptr));
    // 2020-01-02 lies exactly between the bars of the 1st and the 3rd.
    EXPECT_EQ(figure->ReplayFindBar(Date(2020, 1, 2)), 0);
    EXPECT_EQ(figure->ReplayFindBar(Date(2020, 1, 5)), 2);
    EXPECT_EQ(figure->ReplayFindBar(Date(2030, 1, 1)), 199);
}

TEST_F(ReplayTest, ThrottleLetsOneCallThrough) {
    EXPECT_TRUE(figure->ThrottleElapsed());
    // The second call follows at once, well inside the waiting time, so a pause between the two
    // lines would change the result.
    EXPECT_FALSE(figure->ThrottleElapsed());
}

}  // namespace
