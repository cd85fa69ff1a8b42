// The stock information panel: limits, magnitudes, ten-level totals and
// their bars.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Environment.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/DrawRStockInfo.h"
#include "platform/ui/Dc.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

// Each test builds its own panel on the shared host and stock, feeds it raw binary answers and
// reads the cells back as text. The leading sign in that text marks a direction and is not part of
// the number: the lower price limit of 9.00 reads "-9.00".
class StockInfoPanelTest : public QuotePanelTest {
protected:
    std::unique_ptr<CDrawRStockInfo> Panel() {
        auto panel = std::make_unique<CDrawRStockInfo>(CRect(0, 0, 240, 300), 0);
        panel->SetHost(&host);
        panel->BuildTable(&host);
        panel->SetStock(&stock, 1, &host);
        return panel;
    }
    // A ten-level answer with the totals and the trade count.
    std::vector<BYTE> Levels(float totalBid, float totalAsk, int32_t trades) {
        // A 20-byte header and one record, zero-filled, so every field not stored below reads as
        // 0.
        std::vector<BYTE> a(20 + kTenLevelRecordSize, 0);
        StoreUnaligned<uint16_t>(&a[0], 0x020A);
        a[2] = 5;
        std::memcpy(&a[8], &stock.m_code, 8);
        StoreUnaligned<int32_t>(&a[16], 1);
        BYTE* record = &a[20];
        std::memcpy(record, &stock.m_code, 8);
        // Offsets count from behind the 8-byte code, so the bid total lies at byte 88 of the
        // record and at byte 108 of the answer.
        StoreUnaligned<float>(record + 8 + 80, totalBid);
        StoreUnaligned<float>(record + 8 + 92, totalAsk);
        StoreUnaligned<float>(record + 8 + 84, 1040.0f);
        StoreUnaligned<float>(record + 8 + 96, 1060.0f);
        StoreUnaligned<int32_t>(record + 8 + 104, trades);
        return a;
    }
};

TEST_F(StockInfoPanelTest, LimitsAndMagnitudes) {
    // Each amount with a volume it can be traded for at about 10.00.
    struct Case {
        float amount;
        uint32_t volume;
        // From 10000 up the amount is divided by 万 (10^4), and from 10^8 by 亿, and rounded to two
        // decimals: 56789 / 10000 = 5.6789 gives 5.68. 9999 stays whole.
        const char* shown;
    } cases[] = {{123456789.0f, 12340000, "+1.23亿"}, {56789.0f, 5600, "+5.68万"}, {9999.0f, 1000, "+9999"}};
    for (const Case& c : cases) {
        auto panel = Panel();
        Quote q;
        q.amount = c.amount;
        q.volume = c.volume;
        Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)));
        EXPECT_EQ(Cell(*panel, 5), c.shown);
        EXPECT_EQ(Cell(*panel, 6), "+11.00");   // limit up
        EXPECT_EQ(Cell(*panel, 19), "-9.00");   // limit down
        EXPECT_EQ(Cell(*panel, 14), " -");      // no finance record
    }
}

TEST_F(StockInfoPanelTest, NoLatestPriceLeavesChangeEmpty) {
    auto panel = Panel();
    Quote q;
    // A price of 0 means there is none; taken as a number it would show a fall of the whole
    // previous close.
    q.price = 0;
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)));
    EXPECT_EQ(Cell(*panel, 1), GetEmptyValueText());
    EXPECT_EQ(Cell(*panel, 2), GetEmptyValueText());
}

TEST_F(StockInfoPanelTest, HistoryQuotesHaveNoCurrentInnerOrOuterVolume) {
    auto panel = Panel();
    panel->SetState(0x800000);
    std::vector<BYTE> trend = Answer(0x0304, 5, stock.m_code, 0, {});
    // The 112 quote bytes copied to offset 24 end at 136, so the buffer must be grown before the
    // copy.
    trend.resize(138, 0);
    StoreUnaligned<int32_t>(&trend[16], 20240104);
    // The day's previous close in hundredths, 10.00, which makes the price of 10.50 a rise.
    StoreUnaligned<int32_t>(&trend[20], 1000);
    const std::vector<BYTE> record = Record(stock.m_code, Quote{});
    std::memcpy(&trend[24], &record[32], 112);
    Feed(*panel, trend);
    const CString empty = GetEmptyValueText();
    EXPECT_EQ(Cell(*panel, 0), "+10.50");
    EXPECT_EQ(Cell(*panel, 4), empty);
    EXPECT_EQ(Cell(*panel, 8), empty);
    EXPECT_EQ(Cell(*panel, 21), empty);
}

TEST_F(StockInfoPanelTest, TenLevelTotalsAndTheirBars) {
    auto panel = Panel();
    Feed(*panel, Levels(0, 0, 0));
    // A zero total still gets its unit: only the number is replaced by the empty text.
    EXPECT_EQ(Cell(*panel, 24), GetEmptyValueText() + "万");
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, Quote{})));
    Feed(*panel, Levels(3000000, 1000000, 1000));
    EXPECT_EQ(Cell(*panel, 25), "+300.00万");
    EXPECT_EQ(Cell(*panel, 7), "+1000");
    EXPECT_EQ(Cell(*panel, 20), "+12340");  // 12340000 shares in 1000 trades

    CRecordingDC dc(300, 320);
    // Background 0 lets barWidth count every pixel of another colour as part of a bar.
    dc.FillSolidRect(0, 0, 300, 320, 0);
    panel->DrawContent(&dc, 0);
    CRect bidCell, askCell;
    ASSERT_TRUE(panel->GetCellRect(0, 12, bidCell));
    ASSERT_TRUE(panel->GetCellRect(0, 11, askCell));
    const ImageData image = dc.GetImageData();
    auto barWidth = [&](const CRect& cell, int y) {
        int width = 0;
        for (int x = cell.left; x < cell.right; ++x) width += image.ColorAt(x, y) != 0 ? 1 : 0;
        return width;
    };
    const int bid = barWidth(bidCell, bidCell.top + 4);
    const int ask = barWidth(askCell, askCell.top + 4);
    EXPECT_EQ(bid, bidCell.Width());
    // The larger total fills its cell. The other gets a whole percentage of it, 1000000 * 100 /
    // 3000000 = 33, and the width is truncated once more.
    EXPECT_EQ(ask, askCell.Width() * 33 / 100);
}

}  // namespace
