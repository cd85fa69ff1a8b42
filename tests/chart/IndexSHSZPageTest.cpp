// The Shanghai and Shenzhen index page: its two requests, answers keyed by
// a market's index figure, the layout of its four figures and the colours
// of its title rows.
#include "IndexPageFixture.h"

#include "chart/pages/CutSHSZIndex.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/KindNavigation.h"

using namespace indextest;

namespace {

constexpr int32_t kShenzhenClose = 2000000;

// Adds a Shenzhen market beside the fixture's Shanghai index, so that the page has a stock for
// each of its two halves.
class SHSZIndexPage : public IndexPageFixture {
protected:
    void SetUp() override {
        IndexPageFixture::SetUp();
        MarketKindInfo kind = marketfixtures::MakeKind("指数", 0x1200, 0, 1);
        // Sessions are minutes since midnight: 570 is 09:30, 690 is 11:30, 780 is 13:00 and 900 is
        // 15:00. That gives 120 + 120 = 240 trading minutes, the total set below.
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        kind.m_nTradingMinutes = 240;
        kind.m_nPriceUnit = 1000;
        kind.m_nDecimals = 2;
        const std::string s =
            marketfixtures::BuildSection(0x1200, 20240105, {kind}, {marketfixtures::MakeCode(0x1200, "2A01", "深证成指")});
        ASSERT_EQ(1, marketfixtures::Apply(s, 1));
        // The record exists only after the section has been applied, so the lookup and the
        // previous close come after it.
        shenzhen = GetMajorIndexStock(27);
        ASSERT_NE(shenzhen, nullptr);
        shenzhen->m_lPrevClose = kShenzhenClose;
        // Applying a second market must leave the Shanghai record where it was, because the tests
        // keep using the fixture's pointer to it.
        ASSERT_EQ(GetMajorIndexStock(17), index);
    }
    std::unique_ptr<CCutSHSZIndex> MakePage(int height = 600) {
        // The request on the host is filled in before the page is built, since the constructor is
        // handed that host.
        tipHost.GetPageRequest().m_lId = 34;
        auto page = std::make_unique<CCutSHSZIndex>(CRect(), index, &tipHost);
        page->Resize(CRect(0, 0, 600, height), &tipHost, 0);
        return page;
    }
    // The key comes from the market's price figure and the code from the stock argument, so a test
    // can pair one market's key with the other's code.
    std::vector<BYTE> Answer(const CCutSHSZIndex& page, int market, const StockInfo* stock, std::vector<LeadEntry> rows) {
        return IndexAnswer(0x0703, page.m_pPrice[market]->GetKeyHandle(), stock->m_code, stock->m_lPrevClose,
                           static_cast<int16_t>(rows.size()), rows);
    }
    StockInfo* shenzhen = nullptr;
};

}  // namespace

TEST_F(SHSZIndexPage, ItAsksForBothTrendsKeyedByTheirIndexFigures) {
    auto page = MakePage();
    ASSERT_EQ(page->m_bBothIndexes, 1);
    RequestStockList codes;
    RequestPacketList packets;
    EXPECT_TRUE(page->BuildRequests(4, codes, packets).empty()) << "no request of its own";
    ASSERT_EQ(packets.size(), 2u);
    // A packet has its type at byte 0, the figure's key at byte 4 and the 8-byte code at byte 20,
    // which makes 28 bytes. Copying with memcpy avoids reading unaligned fields from a byte
    // buffer.
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(packets[k].size(), 28u);
        WORD type = 0;
        DWORD key = 0;
        std::memcpy(&type, packets[k].data(), 2);
        std::memcpy(&key, packets[k].data() + 4, 4);
        EXPECT_EQ(type, 0x0703);
        EXPECT_EQ(key, page->m_pPrice[k]->GetKeyHandle());
    }
    EXPECT_EQ(std::memcmp(packets[1].data() + 20, &shenzhen->m_code, 8), 0);
}

TEST_F(SHSZIndexPage, AnAnswerKeyedByTheShenzhenFigureFillsOnlyShenzhen) {
    auto page = MakePage();
    Give(*page, Answer(*page, 1, shenzhen, {{2001000, 100, 0, 0, 0}, {2002000, 300, 0, 0, 0}}));
    EXPECT_EQ(page->m_markets[1].count, 2);
    // Rows carry running totals, so the second minute's volume is 300 - 100 = 200.
    EXPECT_EQ(page->m_markets[1].volumes[1], 200);
    EXPECT_EQ(page->m_markets[0].count, 0);
    // Shanghai's code under the Shenzhen key: neither market.
    Give(*page, Answer(*page, 1, index, {{3001000, 100, 0, 0, 0}}));
    EXPECT_EQ(page->m_markets[0].count, 0);
    EXPECT_EQ(page->m_markets[1].count, 2);
}

// With a height of 600 a sixth is 100, so the figures end at 200, 300, 500 and 600.
TEST_F(SHSZIndexPage, FourFiguresTakeTwoSixthsOneSixthTwoSixthsAndTheRest) {
    auto page = MakePage(600);
    EXPECT_EQ(page->m_pPrice[0]->m_rect.Height(), 200);
    EXPECT_EQ(page->m_pVolume[0]->m_rect.bottom, 300);
    EXPECT_EQ(page->m_pPrice[1]->m_rect.bottom, 500);
    EXPECT_EQ(page->m_pVolume[1]->m_rect.bottom, 600);
    // The third divider starts at the bottom of the Shenzhen price figure and reaches 5 pixels
    // into the volume figure below it.
    EXPECT_EQ(page->m_pDividers[2]->m_rect, CRect(0, 500, 600, 505));
}

TEST_F(SHSZIndexPage, TheTitleRowIsColouredByTheLastPriceAgainstTheBase) {
    // If falling and flat prices shared one colour, the cases below could not tell them apart.
    ASSERT_NE(chartenv::ColorValue(chartenv::kFall), chartenv::ColorValue(chartenv::kFlat));
    auto page = MakePage();
    EXPECT_EQ(page->TitleItems(0).size(), 1u) << "only the name before the first answer";
    struct Case {
        int32_t last;
        SHORT colour;
    } cases[] = {{kIndexClose - 10, chartenv::kFall}, {kIndexClose, chartenv::kFlat}, {kIndexClose + 10, chartenv::kRise}};
    for (const Case& c : cases) {
        // The page is reused, so each one-row answer has to replace the previous last price.
        Give(*page, Answer(*page, 0, index, {{c.last, 100, 0, 0, 0}}));
        const std::vector<LabelValueItem> items = page->TitleItems(0);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].m_crColor, chartenv::ColorValue(c.colour)) << c.last;
        EXPECT_EQ(items[2].m_crColor, chartenv::ColorValue(c.colour)) << c.last;
        // The difference is divided by the price unit of 1000: a price 10 below the base gives
        // -0.01.
        EXPECT_DOUBLE_EQ(items[2].m_dValue, (c.last - kIndexClose) / 1000.0);
    }
}
