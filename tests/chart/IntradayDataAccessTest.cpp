/*
 * Checks how minute data is read out of an intraday page: the point of a bar, the bars handed to
 * formulas, the statistics over a time range and the price under a position. Most cases fill the
 * page by hand: ResetSlots makes the room, m_nSlotCount then says how many slots count as filled,
 * and the slots get simple prices. The formula case delivers an answer instead, because its
 * volumes are worked out from the running totals in the answer.
 */
#include <gtest/gtest.h>

#include "chart/figures/IntervalRecord.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutTechAnalysis.h"
#include "IntradayPageFixture.h"

using namespace trendtest;

namespace {

class IntradayDataAccessTest : public TrendStocksFixture {};

TEST_F(IntradayDataAccessTest, EveryFilledMinuteOfEveryDayHasAPoint) {
    auto page = Page(a);
    // Two days of minutes, the second one partly filled.
    page->ResetSlots(482);
    // The 482 slots are two days of 241. Slots 0 to 240 are the first day and 241 to 299 the 59
    // filled minutes of the second, so 260 lies past the first day and 300 is the first empty
    // slot.
    page->m_nSlotCount = 300;
    for (int i = 0; i < 300; ++i) page->m_priceSlots[static_cast<size_t>(i)].price = 10000 + i;
    POINT p{};
    EXPECT_EQ(page->GetBarPoint(0, p, page->m_pPriceFigure), 1);
    EXPECT_EQ(page->GetBarPoint(260, p, page->m_pPriceFigure), 1) << "a minute of the second day";
    EXPECT_EQ(page->GetBarPoint(299, p, page->m_pVolumeFigure), 1);
    EXPECT_EQ(page->GetBarPoint(300, p, page->m_pPriceFigure), 0) << "not filled yet";
    EXPECT_EQ(page->GetBarPoint(-1, p, page->m_pPriceFigure), 0);
    EXPECT_EQ(page->GetBarPoint(5, p, nullptr), 0);
}

TEST_F(IntradayDataAccessTest, TheDataSourceGetsNoMoreThanThePageHolds) {
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}}, 10000));
    EXPECT_EQ(page->FeedDataSource(0, 0), 0);
    EXPECT_EQ(page->FeedDataSource(5, -1), 0);
    // A count far past the minutes is held to them.
    EXPECT_EQ(page->FeedDataSource(100000, 0), 1);
    EXPECT_EQ(page->GetFormulaBars()[1].m_nClose, 10020);
    // The answer carries running totals, so the second minute's volume is 300 - 100 = 200.
    EXPECT_EQ(page->GetFormulaBars()[1].m_dwVolume, 200u);
}

// Dates are written as yyyymmdd and times as hhmm, so 930 is 9:30. Only the range is set here;
// GetIntervalStats fills in the results.
IntervalRecord Range(int32_t startDate, int32_t startTime, int32_t endDate, int32_t endTime) {
    IntervalRecord r;
    r.m_nStartDate = startDate;
    r.m_nEndDate = endDate;
    r.m_nStartTime = startTime;
    r.m_nEndTime = endTime;
    return r;
}

TEST_F(IntradayDataAccessTest, IntervalStatisticsOverMinutesAndDays) {
    auto page = Page(a);
    page->m_pActiveFigure = page->m_pPriceFigure;
    page->ResetSlots(241);
    page->m_nSlotCount = 30;
    for (int i = 0; i < 30; ++i) {
        // The extremes sit at slots 7 (10500) and 9 (9600), inside the range and away from its
        // ends, so they are found only by looking at every minute.
        page->m_priceSlots[static_cast<size_t>(i)].price = 10000 + (i == 7 ? 500 : i == 9 ? -400 : i);
        page->m_volume[static_cast<size_t>(i)] = 100;
    }
    IntervalRecord late = Range(20240105, 1400, 20240105, 1430);
    EXPECT_EQ(page->GetIntervalStats(&late), 0) << "starts after the last filled minute";
    IntervalRecord morning = Range(20240105, 930, 20240105, 940);
    ASSERT_EQ(page->GetIntervalStats(&morning), 1);
    // The unary plus turns the field into a temporary value, so the macro's reference parameters
    // don't bind to the record's member itself.
    EXPECT_EQ(+morning.m_nFirstBar, 0);
    // Both ends count: 9:30 to 9:40 is slots 0 to 10, which is 11 minutes of 100 each and a volume
    // of 1100.
    EXPECT_EQ(+morning.m_nCount, 11);
    EXPECT_EQ(+morning.m_nHigh, 10500);
    EXPECT_EQ(+morning.m_nLow, 9600);
    EXPECT_EQ(+morning.m_nReference, 10000) << "the previous close before the first minute";
    EXPECT_DOUBLE_EQ(+morning.m_dVolume, 1100.0);
    EXPECT_EQ(+morning.m_code.GetCode(), CString("600000"));
    EXPECT_NE(+morning.m_nHighTime, 0);

    // Three days: 10:00 of the first to 10:00 of the third.
    page->SetState(trendstate::kMultiDay);
    const int perDay = page->m_nDayMinutes;
    page->ResetSlots(3 * perDay);
    page->m_nSlotCount = 3 * perDay;
    // The day list gives each block of perDay slots its date, in the same order as the slots, so a
    // date in the range can be turned into a slot.
    for (int32_t date : {20240103, 20240104, 20240105}) {
        page->m_dayList.push_back(std::make_unique<IntradayDayRecord>());
        page->m_dayList.back()->head.date = date;
    }
    IntervalRecord days = Range(20240103, 1000, 20240105, 1000);
    ASSERT_EQ(page->GetIntervalStats(&days), 1);
    // 10:00 is slot 30 of its day. With 241 minutes a day the range runs from slot 30 to 30 + 482
    // = 512, so the count is 483 and m_nEndBar, one past the last slot, is 513.
    EXPECT_EQ(+days.m_nCount, 2 * perDay + 1);
    EXPECT_EQ(+days.m_nFirstBar, 30);
    EXPECT_EQ(+days.m_nEndBar, 30 + 2 * perDay + 1);
}

TEST_F(IntradayDataAccessTest, CursorInfoGivesTheStockAndTheMinutesPrice) {
    auto page = Page(a);
    page->ResetSlots(241);
    page->m_nSlotCount = 241;
    // All minutes have the same price, so the result doesn't depend on which slot the middle of
    // the plot falls on. The value comes back divided by 1000, the previous close as the raw
    // 10000.
    for (int i = 0; i < 241; ++i) page->m_priceSlots[static_cast<size_t>(i)].price = 12340;
    CursorInfoRecord info;
    const CRect plot(page->m_pPriceFigure->GetPainter()->GetPlotRect());
    EXPECT_EQ(page->GetCursorInfo(0, plot.CenterPoint().x, plot.CenterPoint().y, info), 0);
    EXPECT_EQ(info.m_code.GetCode(), CString("600000"));
    EXPECT_EQ(info.m_lPrevClose, 10000);
    EXPECT_FLOAT_EQ(info.m_fValue, 12.34f);
}

}  // namespace
