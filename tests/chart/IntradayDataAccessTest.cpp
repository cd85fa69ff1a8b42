#include <gtest/gtest.h>

#include "chart/pages/CutStockTrend.h"
#include "IntradayPageFixture.h"

using namespace trendtest;

namespace {

class IntradayDataAccessTest : public TrendStocksFixture {};

TEST_F(IntradayDataAccessTest, EveryFilledMinuteOfEveryDayHasAPoint) {
    auto page = Page(a);
    // Two days of minutes, the second one partly filled.
    page->ResetSlots(482);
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
    EXPECT_EQ(page->GetFormulaBars()[1].m_dwVolume, 200u);
}

}  // namespace
