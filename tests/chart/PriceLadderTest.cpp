// The price-level panel: how ticks split between the sides and which
// answers replace or add to the levels.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/panels/DrawRStockPrice.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

// Feeds hand-built ticks to the price-level panel and checks the levels it keeps, the requests it
// builds and what it draws on a recording DC. Ticks lays the values out as records, which go
// straight to AccumulateTicks or, wrapped by TickAnswer or DetailPush, through Feed as a packet.
// For the ordinary stock a tick's volume is a running total, so the expected level volumes are
// differences between ticks. Tests that read the price scale or press on a level call DrawContent
// first.
struct Tick {
    int32_t price, volume, bid, ask;
};

// Price, volume, bid and ask go to offsets 4, 8, 12 and 16 of each record; the rest stays zero.
// The stores are unaligned because a byte buffer promises no alignment for the integers.
std::vector<BYTE> Ticks(const std::vector<Tick>& ticks) {
    std::vector<BYTE> out(ticks.size() * kTickRecordSize, 0);
    for (size_t i = 0; i < ticks.size(); ++i) {
        BYTE* t = &out[i * kTickRecordSize];
        StoreUnaligned<int32_t>(t + 4, ticks[i].price);
        StoreUnaligned<int32_t>(t + 8, ticks[i].volume);
        StoreUnaligned<int32_t>(t + 12, ticks[i].bid);
        StoreUnaligned<int32_t>(t + 16, ticks[i].ask);
    }
    return out;
}

class PriceLadderTest : public QuotePanelTest {
protected:
    std::unique_ptr<CDrawRStockPrice> Panel(const StockInfo& s) {
        // The second rectangle holds the margins left, top, right and bottom: of 200 x 300 they
        // leave 110 x 230 for the ladder.
        auto panel = std::make_unique<CDrawRStockPrice>(CRect(0, 0, 200, 300), RECT{60, 30, 30, 40});
        panel->SetHost(&host);
        panel->SetStock(&s, 1, &host);
        return panel;
    }
    std::vector<BYTE> TickAnswer(uint16_t type, int32_t count, const std::vector<Tick>& ticks) {
        std::vector<BYTE> a = Answer(type, 5, stock.m_code, 0, Ticks(ticks));
        // The count is given apart from the ticks, so a test can claim more of them than the
        // packet holds.
        StoreUnaligned<int32_t>(&a[16], count);
        return a;
    }
    std::vector<BYTE> DetailPush(const std::vector<Tick>& ticks) {
        // The body starts with eight bytes of stock and a four-byte tick count, and the records
        // follow. The stock is named here because the header carries an empty code.
        std::vector<BYTE> body(12, 0);
        std::memcpy(body.data(), &stock.m_code, 8);
        StoreUnaligned<int32_t>(&body[8], static_cast<int32_t>(ticks.size()));
        const std::vector<BYTE> records = Ticks(ticks);
        body.insert(body.end(), records.begin(), records.end());
        std::vector<BYTE> a = Answer(0x0A06, 0, StockCode{}, 0, body);
        StoreUnaligned<int32_t>(&a[16], 1);
        return a;
    }
    static PriceLevel LevelOf(const CDrawRStockPrice& p, LONG price) {
        for (const PriceLevel& level : p.Levels()) {
            if (level.price == price) return level;
        }
        // A missing price gives -1 throughout, so it cannot pass for a level whose volume is 0.
        return PriceLevel{-1, -1, -1};
    }
};

TEST_F(PriceLadderTest, VolumeGoesToTheNearerSide) {
    // The distance to bid and ask decides. 1020 is 10 from the ask and 20 from the bid, so it
    // counts as bought; 990 is the mirror case and counts as sold. At 1005 the distances are
    // equal, and each side gets 101 / 2 = 50, the odd share being dropped.
    struct Case {
        Tick tick;
        LONG sell, buy;
    } cases[] = {
        {{1000, 100, 1000, 1010}, 100, 0},   // at the bid
        {{1010, 100, 1000, 1010}, 0, 100},   // at the ask
        {{1005, 101, 1000, 1010}, 50, 50},   // halfway: integer halves
        {{1020, 100, 1000, 1010}, 0, 100},   // above the spread: nearer the ask
        {{990, 100, 1000, 1010}, 100, 0},    // below: nearer the bid
    };
    for (const Case& c : cases) {
        // A fresh panel has no earlier total, so the whole volume of its single tick counts.
        auto panel = Panel(stock);
        panel->AccumulateTicks(Ticks({c.tick}).data(), 1, true, &host, 0);
        const PriceLevel level = LevelOf(*panel, c.tick.price);
        EXPECT_EQ(level.sellVolume, c.sell) << c.tick.price;
        EXPECT_EQ(level.buyVolume, c.buy) << c.tick.price;
    }
}

TEST_F(PriceLadderTest, CumulativeVolumesAddTheirDifferencesAndResynchroniseWhenFalling) {
    auto panel = Panel(stock);
    // The first total counts in full as 1000 and the second adds 1500 - 1000 = 500. The fall to
    // 1200 adds nothing but becomes the new base, so the last adds 1300 - 1200 = 100. Measured
    // against 1500, that last trade would be lost.
    panel->AccumulateTicks(
        Ticks({{1000, 1000, 1000, 1010}, {1000, 1500, 1000, 1010}, {1000, 1200, 1000, 1010}, {1000, 1300, 1000, 1010}})
            .data(),
        4, true, &host, 0);
    EXPECT_EQ(LevelOf(*panel, 1000).sellVolume, 1000 + 500 + 100);
}

TEST_F(PriceLadderTest, LevelsStaySortedHighestFirst) {
    auto panel = Panel(stock);
    // The totals rise by 100 from tick to tick, so each one carries volume of its own.
    panel->AccumulateTicks(Ticks({{1000, 100, 0, 0}, {1020, 200, 0, 0}, {990, 300, 0, 0}, {1010, 400, 0, 0}}).data(),
                           4, true, &host, 0);
    std::vector<LONG> prices;
    for (const PriceLevel& level : panel->Levels()) prices.push_back(level.price);
    EXPECT_EQ(prices, (std::vector<LONG>{1020, 1010, 1000, 990}));
    EXPECT_EQ(panel->m_nRefPrice, 1000);
    // The level farthest from 1000 decides: 1020 is 20 away, 990 only 10.
    EXPECT_EQ(panel->m_nMaxDeviation, 20);
}

TEST_F(PriceLadderTest, DayTicksReplaceAndDetailPushesAdd) {
    auto panel = Panel(stock);
    Feed(*panel, TickAnswer(0x0601, 1, {{1000, 500, 1000, 1010}}));
    // The total is lower than the 500 before it, yet counts in full, because a day answer starts
    // the levels and the running total afresh.
    Feed(*panel, TickAnswer(0x0601, 1, {{1010, 300, 1000, 1010}}));
    EXPECT_EQ(panel->Levels().size(), 1u);
    EXPECT_EQ(LevelOf(*panel, 1010).buyVolume, 300);
    // The push carries a running total too: 300 of the 400 are already counted, so the level gains
    // 100 and does not reach 700.
    Feed(*panel, DetailPush({{1010, 400, 1000, 1010}}));
    EXPECT_EQ(LevelOf(*panel, 1010).buyVolume, 400);
    // A count the packet cannot hold changes nothing.
    Feed(*panel, TickAnswer(0x0601, 1000, {{990, 900, 1000, 1010}}));
    EXPECT_EQ(panel->Levels().size(), 1u);
}

TEST_F(PriceLadderTest, HongKongAddsEachTradeAndIgnoresQuotePushes) {
    const uint16_t hkType = 0x2101;
    StockInfo hk;
    hk.m_code = Code(hkType, "00700");
    hk.m_lPrevClose = 1000;
    auto panel = Panel(hk);
    // Read as running totals, the fall from 300 to 200 would add nothing and leave 300; read as
    // single trades they make 500.
    panel->AccumulateTicks(Ticks({{1000, 300, 1000, 1010}, {1000, 200, 1000, 1010}}).data(), 2, true, &host, 0);
    EXPECT_EQ(LevelOf(*panel, 1000).sellVolume, 500);
    std::vector<BYTE> push = Answer(0x0A01, 0, StockCode{}, 0, Record(hk.m_code, Quote{}));
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);
    EXPECT_EQ(panel->Levels().size(), 1u);
}

TEST_F(PriceLadderTest, AsksForTheDayOrTheHistoryDay) {
    auto panel = Panel(stock);
    RequestStockList codes;
    RequestPacketList packets;
    RequestPacket day = panel->BuildRequests(5, codes, packets);
    ASSERT_EQ(day.size(), 28u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(day.data()), 0x0601);
    // With this state bit set, the same call builds the longer request for a history day.
    panel->SetState(0x800000);
    RequestPacket history = panel->BuildRequests(5, codes, packets);
    ASSERT_EQ(history.size(), 44u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(history.data()), 0x0604);
    EXPECT_EQ(LoadUnaligned<int16_t>(history.data() + 16), 3);
    EXPECT_EQ(LoadUnaligned<int16_t>(history.data() + 28), -1);
}

}  // namespace

namespace {

TEST_F(PriceLadderTest, AxisLabelsKeepTheStocksDecimals) {
    auto panel = Panel(stock);
    // The unit divides the price and the decimals set the digits shown. The last case has them
    // disagree: 12340 / 1000 with two decimals gives "12.34".
    struct Case {
        LONG unit;
        int decimals;
        LONG price;
        const char* label;
    } cases[] = {{10, 1, 125, "12.5"}, {1000, 3, 12005, "12.005"}, {100, 2, 1205, "12.05"}, {1, 0, 42, "42"},
                 {1000, 2, 12340, "12.34"}};
    for (const Case& c : cases) {
        panel->m_nPriceUnit = c.unit;
        panel->m_nDecimals = c.decimals;
        EXPECT_EQ(panel->PriceLabel(c.price), c.label);
    }
}

TEST_F(PriceLadderTest, AGivenCountSetsTheCellSizeAndAGivenSizeTheCount) {
    auto panel = Panel(stock);
    panel->SetRectOnHost(CRect(0, 0, 200, 300), &host);
    const CRect inner = panel->m_rcInner;
    panel->SetRowCount(10);
    EXPECT_EQ(panel->m_nRows, 10);
    EXPECT_EQ(panel->m_nRowHeight, inner.Height() / 10);
    // Ten rows have eleven edges. They are listed from the bottom upwards, in the direction in
    // which prices rise.
    ASSERT_EQ(panel->m_rowY.size(), 11u);
    EXPECT_EQ(panel->m_rowY.front(), inner.bottom);
    EXPECT_EQ(panel->m_rowY.back(), inner.top);
    panel->SetColumnCount(4);
    EXPECT_EQ(panel->m_nColWidth, inner.Width() / 4);
    EXPECT_EQ(panel->m_colX.size(), 5u);
    // The count stays when the panel is resized; a given size takes over again.
    panel->SetRectOnHost(CRect(0, 0, 200, 400), &host);
    EXPECT_EQ(panel->m_nRows, 10);
    panel->SetRowHeight(30);
    // Giving a row height releases the fixed count, so from here on the count follows from the
    // height again.
    EXPECT_FALSE(panel->m_bRowsFixed);
    EXPECT_EQ(panel->m_nRowHeight, 30);
    const int rows = panel->m_rcInner.Height() / 30;
    // An odd count is rounded up, for example 11 rows to 12, so that both halves of the ladder get
    // the same number.
    EXPECT_EQ(panel->m_nRows, rows + rows % 2);
    panel->SetColumnCount(0);
    EXPECT_TRUE(panel->m_colX.empty());
}

TEST_F(PriceLadderTest, DrawsEvenRowsAndNoBarsWithoutVolume) {
    auto panel = Panel(stock);
    // The 30 and 40 are the top and bottom margins; 7 x 18 is left for the rows, and the odd 7
    // becomes 8.
    panel->SetRectOnHost(CRect(0, 0, 200, 30 + 7 * 18 + 40), &host);  // room for 7 rows
    EXPECT_EQ(panel->m_nRows, 8);
    // A one-share delta split in halves leaves no volume to scale by.
    panel->AccumulateTicks(Ticks({{1005, 1, 1000, 1010}}).data(), 1, true, &host, 0);
    ASSERT_EQ(panel->m_nMaxVolume, 0);
    CRecordingDC empty(220, 260);
    panel->DrawContent(&empty, 0);
    EXPECT_TRUE(empty.CallsOf("FillSolidRect").empty());

    panel->AccumulateTicks(Ticks({{1000, 300, 1000, 1010}, {1010, 400, 1000, 1010}}).data(), 2, false, &host, 0);
    CRecordingDC dc(220, 260);
    panel->DrawContent(&dc, 0);
    // One bar for what was sold at 1000 and one for what was bought at 1010; the level at 1005 has
    // no volume on either side and gets none.
    EXPECT_EQ(dc.CallsOf("FillSolidRect").size(), 2u);
    // Trades near the close still span half the rows each side, a price
    // step per row at least.
    EXPECT_GE(panel->m_nTopPrice - panel->m_nRefPrice, 4);
    EXPECT_GE(panel->m_nRefPrice - panel->m_nBottomPrice, 4);
}

TEST_F(PriceLadderTest, CursorKeysWalkTheLevels) {
    auto panel = Panel(stock);
    panel->AccumulateTicks(Ticks({{1000, 100, 0, 0}, {1010, 200, 0, 0}, {1020, 300, 0, 0}}).data(), 3, true, &host, 0);
    // Escape is handled only while there is a cursor to hide, so it returns 0 here and 1 at the
    // end.
    EXPECT_EQ(panel->OnKey(VK_ESCAPE, 1, 0, &host), 0);
    EXPECT_EQ(panel->OnKey(VK_UP, 1, 0, &host), 1);
    EXPECT_TRUE(panel->m_bCursor);
    // Levels run from the highest price, so index 2 is 1000. Up on a hidden cursor shows it at the
    // last level.
    EXPECT_EQ(panel->m_nCursor, 2);
    panel->OnKey(VK_DOWN, 1, 0, &host);
    EXPECT_EQ(panel->m_nCursor, 0);  // wraps from the last to the first
    EXPECT_EQ(panel->OnKey(VK_END, 1, 0, &host), 1);
    EXPECT_EQ(panel->m_nCursor, 2);
    EXPECT_EQ(panel->OnKey(VK_ESCAPE, 1, 0, &host), 1);
    EXPECT_FALSE(panel->m_bCursor);
}

}  // namespace

namespace {

class PriceLadderDrawTest : public PriceLadderTest {
protected:
    // Levels 1010 (400 bought) and 1000 (300 sold) on a 240 x 300 panel.
    std::unique_ptr<CDrawRStockPrice> TwoLevels(DWORD drawingMode) {
        auto panel = Panel(stock);
        panel->SetStateBits(static_cast<WORD>(drawingMode));
        panel->SetRectOnHost(CRect(0, 0, 240, 300), &host);
        // The running totals 300 and 700 make trades of 300 and 400.
        panel->AccumulateTicks(Ticks({{1000, 300, 1000, 1010}, {1010, 700, 1000, 1010}}).data(), 2, true, &host, 0);
        return panel;
    }
    static std::vector<DcRecord> Texts(const CRecordingDC& dc) { return dc.CallsOf("DrawText"); }
    static bool HasText(const CRecordingDC& dc, const char* text) {
        for (const DcRecord& r : dc.CallsOf("DrawText"))
            if (r.text == text) return true;
        return false;
    }
};

TEST_F(PriceLadderDrawTest, HeaderNamesItsPartsByModeAndShowsTheCursorLevel) {
    const struct {
        DWORD mode;
        const char* captions[3];
    } cases[] = {{0x1000, {"价位:", "买量:", "卖量:"}}, {0x2000, {"价:", "买:", "卖:"}}, {0, {nullptr, nullptr, nullptr}}};
    for (const auto& c : cases) {
        auto panel = TwoLevels(c.mode);
        CRecordingDC dc(400, 400);
        panel->DrawContent(&dc, 0);
        for (const char* caption : {"价位:", "价:"}) {
            // Both price captions are looked for in every mode, so the one belonging to the other
            // mode must be absent. The null test comes first because strcmp must not be given the
            // null captions of mode 0.
            const bool wanted = c.captions[0] && std::strcmp(c.captions[0], caption) == 0;
            EXPECT_EQ(HasText(dc, caption), wanted) << c.mode << caption;
        }
        if (c.captions[0]) {
            EXPECT_TRUE(HasText(dc, c.captions[1]));
            EXPECT_TRUE(HasText(dc, c.captions[2]));
        }
    }
    // The cursor's level: its price in the flat colour at the close, then
    // the bought and the sold volume in lots.
    auto panel = TwoLevels(0x1000);
    panel->OnKey(VK_UP, 1, 0, &host);  // the last level, the lowest price
    CRecordingDC dc(400, 400);
    panel->DrawContent(&dc, 0);
    const std::vector<DcRecord> texts = Texts(dc);
    // The cursor's texts are drawn last and found by counting from the end, so at least three must
    // exist before the indexing below.
    ASSERT_GE(texts.size(), 3u);
    const DcRecord& price = texts[texts.size() - 3];
    EXPECT_EQ(price.text, "10.00");
    EXPECT_EQ(price.textColor, *EnvColour(11));
    EXPECT_EQ(texts[texts.size() - 2].text, "0");
    // 300 shares sold at 1000 are 3 lots of 100; nothing was bought at that price, hence the "0"
    // before it.
    EXPECT_EQ(texts[texts.size() - 1].text, "3");
}

TEST_F(PriceLadderDrawTest, VolumeAxisScalesToTheLargestSideAndTheCentreIsWhite) {
    auto panel = TwoLevels(0);
    // The 60 and 30 are the side margins, leaving exactly four columns of 36.
    panel->SetRectOnHost(CRect(0, 0, 60 + 4 * 36 + 30, 300), &host);  // four columns
    CRecordingDC dc(400, 400);
    panel->DrawContent(&dc, 0);
    ASSERT_EQ(panel->m_nCols, 4);
    std::vector<CString> labels;
    COLORREF centre = 0;
    for (const DcRecord& r : Texts(dc)) {
        // Axis labels are told from the other texts by their vertical position below the ladder;
        // the size is tested first so that the index is valid.
        if (r.args.size() >= 4 && r.args[1] == panel->m_rcInner.bottom + 13 - 8) {
            labels.push_back(r.text);
            if (r.text == "0") centre = r.textColor;
        }
    }
    // The larger side, 400 shares or 4 lots bought, sets the scale for both, so the sold side ends
    // in "4" although it has only 3.
    EXPECT_EQ(labels, (std::vector<CString>{"4", "0", "4"}));
    EXPECT_EQ(centre, RGB(255, 255, 255));
}

TEST_F(PriceLadderDrawTest, SmallPanelsGrowToTheMinimumLadder) {
    for (DWORD mode : {0x1000u, 0x2000u}) {
        auto panel = TwoLevels(mode);
        // Of 100 x 100 the margins take 90 across and 70 down.
        panel->SetRectOnHost(CRect(10, 10, 110, 110), &host);  // a 10 x 30 ladder
        CRecordingDC dc(400, 400);
        panel->DrawContent(&dc, 0);
        EXPECT_EQ(panel->m_rcInner.Width(), 72) << mode;
        EXPECT_EQ(panel->m_rcInner.Height(), 54) << mode;
        // The panel grows to the right and downwards while its top left corner stays at (10, 10),
        // ending at 172 and 134.
        EXPECT_EQ(panel->m_rect, CRect(10, 10, 70 + 72 + 30, 40 + 54 + 40)) << mode;
    }
}

TEST_F(PriceLadderDrawTest, PressPicksTheNearestLevelAndTheWheelWalksThem) {
    auto panel = TwoLevels(0x2000);
    CRecordingDC dc(400, 400);
    panel->DrawContent(&dc, 0);
    const CRect inner = panel->m_rcInner;
    // Turns a price into a y on the drawn scale: the bottom price lies on the lower edge and
    // higher prices lie above it. It needs the scale read after DrawContent.
    auto yOf = [&](double price) {
        return inner.bottom - static_cast<int>((price - panel->m_nBottomPrice) * inner.Height() /
                                               (panel->m_nTopPrice - panel->m_nBottomPrice));
    };
    const int x = inner.CenterPoint().x;
    EXPECT_EQ(panel->MouseHit(CPoint(x, yOf(1009)), &host, 0, 0), 0);  // a move picks nothing
    EXPECT_FALSE(panel->m_bCursor);
    const struct {
        double price;
        BOOL shown;
        int cursor;
    } cases[] = {{1009, TRUE, 0}, {1002, TRUE, 1}, {990, TRUE, 1}};
    // 1009 is 1 from the level at 1010, index 0, and 1002 is 2 from the one at 1000, index 1. A
    // price below the lowest level still picks that level. The press returns 0 even when it picks
    // one.
    for (const auto& c : cases) {
        EXPECT_EQ(panel->MouseHit(CPoint(x, yOf(c.price)), &host, 1, 0), 0);
        EXPECT_EQ(panel->m_bCursor, c.shown) << c.price;
        EXPECT_EQ(panel->m_nCursor, c.cursor) << c.price;
    }
    // Hidden by hand, since the presses before it left the cursor showing and the next one must
    // not bring it back.
    panel->m_bCursor = FALSE;
    panel->MouseHit(CPoint(x, panel->m_rect.top + 2), &host, 1, 0);  // above the highest level
    EXPECT_FALSE(panel->m_bCursor);
    // The resize handles are hit first: the left-top one is handle 1.
    EXPECT_EQ(panel->MouseHit(CPoint(panel->m_rect.left + 3, panel->m_rect.top + 3), &host, 1, 0), 1);
    CRect square;
    // The handle is a 12 x 12 square centred on the corner, so the press 3 inside the corner fell
    // within it.
    panel->GetHandleRect(square, 1, &host);
    EXPECT_EQ(square, CRect(panel->m_rect.left - 6, panel->m_rect.top - 6, panel->m_rect.left + 6, panel->m_rect.top + 6));

    EXPECT_EQ(panel->OnMouseWheel(0, 120, x, inner.top + 10), 1);  // Up: shows the last level
    EXPECT_TRUE(panel->m_bCursor);
    EXPECT_EQ(panel->m_nCursor, 1);
    // One notch of the wheel is 120, so -240 makes two steps: from index 1 to 0 and back to 1.
    EXPECT_EQ(panel->OnMouseWheel(0, -240, x, inner.top + 10), 1);  // two down, wrapping
    EXPECT_EQ(panel->m_nCursor, 1);
    // A point outside the panel leaves the wheel unhandled.
    EXPECT_EQ(panel->OnMouseWheel(0, 120, 1000, 1000), 0);
}

}  // namespace
