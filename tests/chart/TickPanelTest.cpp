// The tick panel: trades into rows, the running state between them, the
// answers it takes and refuses, scrolling and the related-index list.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Environment.h"
#include "app/LoginValues.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/HistoryPrevClose.h"
#include "platform/ui/Messages.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

// The low digit of each type is the slot its kind takes in its section: 0x4401 is slot 1 of
// section 0x4400, 0x2101 is slot 1 of 0x2100, and 0x1100 is slot 0 of its own section. A type
// whose upper digits differ from its section's would not be found there.
constexpr uint16_t kIndexType = 0x1100;
constexpr uint16_t kFuturesType = 0x4401;
constexpr uint16_t kHongKongType = 0x2101;

// Unit 100 with two decimals makes a stored price of 1000 read 10.00. Sessions are in minutes
// after midnight, so 570 is 9 * 60 + 30, and a tick with minute index 1 reads 09:31.
MarketKindInfo TradingKind(const char* name, uint16_t type, int16_t first, int16_t count) {
    MarketKindInfo kind = MakeKind(name, type, first, count);
    kind.m_nPriceUnit = 100;
    kind.m_nDecimals = 2;
    kind.m_sessions[0][0] = 570;  // 09:30-11:30
    kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780;  // 13:00-15:00
    kind.m_sessions[1][1] = 900;
    return kind;
}

// The meaning of tail depends on the test: the running number of trades for a stock, the open
// interest for futures, a trade-type letter for Hong Kong. The kind field keeps its default, and
// the level-two test sets it itself.
TickRecord Tick(int16_t time, BYTE second, int32_t price, uint32_t volume, int32_t bid, int32_t ask,
                uint32_t tail = 0) {
    TickRecord t;
    t.time = time;
    t.second = second;
    t.price = price;
    t.volume = volume;
    t.bid = bid;
    t.ask = ask;
    t.tail = tail;
    return t;
}

// Packs the ticks at a fixed stride of kTickRecordSize through WriteTick, so the bytes have the
// layout of an answer rather than that of the struct in memory.
std::vector<BYTE> TickBytes(const std::vector<TickRecord>& ticks) {
    std::vector<BYTE> out(ticks.size() * kTickRecordSize, 0);
    for (size_t i = 0; i < ticks.size(); ++i) WriteTick(&out[i * kTickRecordSize], ticks[i]);
    return out;
}

// Gives each test three small markets and a panel on the recording host. Answers are built by hand
// at byte offsets, fed to the panel, and judged by the cell texts and the running fields they
// leave.
class TickPanelTest : public QuotePanelTest {
protected:
    void SetUp() override {
        QuotePanelTest::SetUp();
        ClearMarkets();
        // Kinds sit in the slot of their type's low digit; the last one
        // reaches the end of the codes.
        const std::string shanghai = BuildSection(
            0x1100, kTradingDate, {TradingKind("指数", kIndexType, 0, 3), TradingKind("A股", kStockType, 3, 2)},
            {MakeCode(kIndexType, "000001", "上证指数", 300000), MakeCode(kIndexType, "000002", "A股指数", 310000),
             MakeCode(kIndexType, "000003", "B股指数", 30000), MakeCode(kStockType, "600000", "浦发银行", 1000),
             MakeCode(kStockType, "600001", "邯郸钢铁", 1000)});
        // The second argument is the number of codes in the section, five here and one for each of
        // the two below. A failed ASSERT in SetUp skips the test body, so no test runs on
        // half-loaded markets.
        ASSERT_EQ(1, Apply(shanghai, 5));
        ASSERT_EQ(1, Apply(BuildSection(0x4400, kTradingDate, {TradingKind("期货", kFuturesType, 0, 1)},
                                        {MakeCode(kFuturesType, "IF0001", "沪深主力")}),
                           1));
        ASSERT_EQ(1, Apply(BuildSection(0x2100, kTradingDate, {TradingKind("港股", kHongKongType, 0, 1)},
                                        {MakeCode(kHongKongType, "00700", "腾讯控股")}),
                           1));
        // The depth value belongs to the program, not to the fixture, so it is put to 0 before
        // each test as well as after it.
        GetLoginValues().SetHkDepthValue(0);
    }
    void TearDown() override { GetLoginValues().SetHkDepthValue(0); }

    // The mode is set before the stock. Modes 0 to 2 show time, price and volume in columns 0 to
    // 2; mode 1 adds the number of trades in column 3, and mode 2 the interest change and
    // direction in 3 and 4. Mode 3 has the price change in column 2, and mode 5 lists related
    // indices. The height decides how many rows are visible.
    std::unique_ptr<CDrawRStockTicks> Panel(const StockInfo& s, int mode, int height = 400) {
        auto panel = std::make_unique<CDrawRStockTicks>(CRect(0, 0, 200, height));
        panel->SetHost(&host);
        panel->SetLayoutMode(&host, mode);
        panel->SetStock(&s, 1, &host);
        return panel;
    }
    // The previous close is given in stored units, like the prices: 30000 stands for 300.00.
    static StockInfo StockOf(uint16_t type, const char* code, LONG prevClose) {
        StockInfo s;
        s.m_code = Code(type, code);
        s.m_lPrevClose = prevClose;
        return s;
    }
    // A tick list addressed to the panel: count i32 at 16, ticks from 20.
    static std::vector<BYTE> TickList(const CDrawRStockTicks& panel, uint16_t type, const std::vector<TickRecord>& ticks,
                                      int32_t claimed = -1) {
        const StockInfo* s = panel.GetStockRecord();
        std::vector<BYTE> a = Answer(type, 5, s->m_code, 0, TickBytes(ticks));
        // The handle at offset 4 ties the answer to one panel. It has to be this panel's own,
        // because an answer with another handle is dropped.
        StoreUnaligned<DWORD>(&a[4], panel.GetKeyHandle());
        // A claimed count of 0 or more is written as it stands, so a test can announce more ticks
        // than the answer carries. The default of -1 stands for the true number.
        StoreUnaligned<int32_t>(&a[16], claimed >= 0 ? claimed : static_cast<int32_t>(ticks.size()));
        return a;
    }
    static CString At(const CDrawRTable& t, int column, int row) {
        CString text;
        t.GetCellTextAt(column, row, text);
        return text;
    }
};

// Tick volumes are the day's running total in shares, while rows show the difference in lots of
// 100. The third tick gives 10300 - 10000 = 300 shares, or 3 lots, and the fourth 10500 - 10300 =
// 2 lots. After the fall to 5000 the last one gives 5200 - 5000 = 2 lots.
TEST_F(TickPanelTest, TradesBecomeRowsOfPerTradeVolume) {
    auto panel = Panel(stock, 0);
    Feed(*panel, TickList(*panel, 0x0601,
                          {Tick(1, 0, 1000, 10000, 999, 1000),     // first trade: the day's volume so far, at the ask
                           Tick(1, 1, 999, 10050, 999, 1000),      // 50 shares: less than a lot, no row
                           Tick(1, 2, 999, 10300, 998, 1000),      // same minute, at the previous bid
                           Tick(2, 0, 999, 10500, 998, 1001),      // between the previous bid and ask
                           Tick(2, 1, 1001, 5000, 1000, 1001),     // volume falls: re-based, no row
                           Tick(3, 0, 1001, 5200, 1000, 1001)}));  // at the previous ask again
    ASSERT_EQ(panel->m_nDataRows, 4);
    // A row in the same minute as the one above shows only its second. The price's sign compares
    // it with the previous close of 10.00. The volume's sign compares the trade with the quotes of
    // the tick before: plus at the ask, minus at the bid, blank in between. The first tick has
    // none before it and uses its own quotes.
    const struct {
        const char* time;
        const char* price;
        const char* volume;
    } rows[] = {{"09:31", " 10.00", "+100"}, {"    .02", "-9.99", "-3"}, {"09:32", "-9.99", " 2"}, {"09:33", "+10.01", "+2"}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_STREQ(At(*panel, 0, r).GetString(), rows[r].time) << r;
        EXPECT_STREQ(At(*panel, 1, r).GetString(), rows[r].price) << r;
        EXPECT_STREQ(At(*panel, 2, r).GetString(), rows[r].volume) << r;
    }
    // The running volume is kept in shares, not lots, and is the base for the next trade whether
    // that comes from a list or a push.
    EXPECT_EQ(panel->m_nPrevVolume, 5200u);

    // The same mode again rebuilds nothing.
    EXPECT_EQ(panel->SetLayoutMode(&host, 0), 0);
    EXPECT_EQ(panel->m_nDataRows, 4);
    EXPECT_STREQ(At(*panel, 2, 3).GetString(), "+2");

    // A real-time push adds the trade since the last row.
    Quote q;
    q.price = 1002;
    q.volume = 5700;
    q.amount = 57100.0f;  // what 5700 shares trade for at about 10.00
    // Best bid and best ask. They take the place of a tick's bid and ask in a pushed quote.
    q.buy[0][0] = 1001;
    q.sell[0][0] = 1002;
    std::vector<BYTE> push = Answer(0x0A01, 0, StockCode{}, 0, Record(stock.m_code, q));
    // The push holds its record count at 16 and its records from 20; the minute index lies 8 bytes
    // into the record, straight after the code.
    StoreUnaligned<int32_t>(&push[16], 1);
    StoreUnaligned<int16_t>(&push[20 + 8], 4);  // minute index 4
    Feed(*panel, push);
    ASSERT_EQ(panel->m_nDataRows, 5);
    EXPECT_STREQ(At(*panel, 0, 4).GetString(), "09:34");
    // 5700 - 5200 = 500 shares, or 5 lots. The price of 1002 is above the last tick's ask of 1001,
    // hence the plus.
    EXPECT_STREQ(At(*panel, 2, 4).GetString(), "+5");
}

// Two good rows are set up first, then four messages arrive that must each leave them alone. Every
// refused tick has volume 90000 and price 11.00, so one that slipped through would show in the row
// count, the running volume or the last price.
TEST_F(TickPanelTest, RefusesWhatIsNotItsOwnOrDoesNotFit) {
    auto panel = Panel(stock, 0);
    const std::vector<TickRecord> ticks = {Tick(1, 0, 1000, 10000, 999, 1000), Tick(2, 0, 1001, 20000, 1000, 1001)};
    Feed(*panel, TickList(*panel, 0x0601, ticks));
    ASSERT_EQ(panel->m_nDataRows, 2);

    // Announces 1000 ticks but carries eight. The panel has to check the count against the bytes
    // received before it reads, or it would run past the end of the buffer.
    std::vector<BYTE> lying = TickList(*panel, 0x0601, std::vector<TickRecord>(8, Tick(5, 0, 1100, 90000, 1, 2)), 1000);
    ASSERT_LT(lying.size(), 200u + 20u);
    Feed(*panel, lying);
    std::vector<BYTE> otherKey = TickList(*panel, 0x0601, {Tick(5, 0, 1100, 90000, 1, 2)});
    StoreUnaligned<DWORD>(&otherKey[4], panel->GetKeyHandle() + 1);
    Feed(*panel, otherKey);
    std::vector<BYTE> otherSerial = TickList(*panel, 0x0601, {Tick(5, 0, 1100, 90000, 1, 2)});
    // Byte 2 holds the request serial, which TickList wrote as 5.
    otherSerial[2] = 6;
    Feed(*panel, otherSerial);
    // Level-2 detail pushes are not for an ordinary stock view.
    std::vector<BYTE> detail(12, 0);
    // A detail block is the 8-byte code, a tick count at 8 and the ticks from 12.
    std::memcpy(detail.data(), &stock.m_code, 8);
    StoreUnaligned<int32_t>(&detail[8], 1);
    const std::vector<BYTE> one = TickBytes({Tick(5, 0, 1100, 90000, 1, 2)});
    detail.insert(detail.end(), one.begin(), one.end());
    std::vector<BYTE> push = Answer(0x0A06, 0, StockCode{}, 0, detail);
    // This count is the number of blocks in the push, not the number of ticks; the ticks are
    // counted inside the block.
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);

    EXPECT_EQ(panel->m_nDataRows, 2);
    EXPECT_EQ(panel->m_nPrevVolume, 20000u);
    EXPECT_STREQ(At(*panel, 1, 1).GetString(), "+10.01");
}

TEST_F(TickPanelTest, SnapshotAnswerShowsItsLastEighteenTicks) {
    auto panel = Panel(stock, 0);
    std::vector<TickRecord> ticks;
    // Tick i costs 1000 + i and brings the running volume to 1000 * (i + 1), so each row's price
    // tells which tick it came from. Bid and ask stay far apart to leave the volume unsigned.
    for (int i = 0; i < 25; ++i) ticks.push_back(Tick(static_cast<int16_t>(i), 0, 1000 + i, 1000u * (i + 1), 990, 1100));
    // The snapshot has a longer head than a tick list: the tick count is at 152 and the ticks
    // start at 156.
    std::vector<BYTE> a(156, 0);
    StoreUnaligned<uint16_t>(&a[0], 0x0305);
    a[2] = 5;
    StoreUnaligned<DWORD>(&a[4], panel->GetKeyHandle());
    std::memcpy(&a[8], &stock.m_code, 8);
    StoreUnaligned<int16_t>(&a[40 + 104], 100);
    StoreUnaligned<int32_t>(&a[152], 25);
    const std::vector<BYTE> bytes = TickBytes(ticks);
    a.insert(a.end(), bytes.begin(), bytes.end());
    Feed(*panel, a);
    // Of 25 ticks the last 18 stay, numbers 7 to 24, which is why the first price is 10.07 and the
    // last 10.24. Tick 6 is not shown but still supplies the base for tick 7: 8000 - 7000 = 1000
    // shares, or 10 lots.
    ASSERT_EQ(panel->m_nDataRows, 18);
    EXPECT_STREQ(At(*panel, 1, 0).GetString(), "+10.07");
    EXPECT_STREQ(At(*panel, 1, 17).GetString(), "+10.24");
    // The first row shown traded 1,000 shares since the trade before it, not
    // the day's 8,000 so far.
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), " 10");
    EXPECT_STREQ(At(*panel, 2, 17).GetString(), " 10");
}

// The latest trades (0x0603) are the day's last few: their first trade
// carries the day's volume so far and only serves as the base of the next
// (it showed 24,737 hands among rows of about 200). A list that starts at
// the opening minute may be the whole day: its first trade is shown.
TEST_F(TickPanelTest, LatestTradesListShowsNoDayVolumeAsATrade) {
    // Both cases send the same volumes. From minute 193 the first tick is only a base, and the
    // first row is 10200 - 10000 = 2 lots. From minute 0 it becomes a row of its own with 10000 /
    // 100 = 100 lots.
    const struct {
        int16_t firstMinute;
        int rows;
        const char* firstVolume;
    } cases[] = {{193, 3, "+2"}, {0, 4, "+100"}};
    for (const auto& c : cases) {
        // Each case needs a new panel, since the running volume of the case before would otherwise
        // count as the base.
        auto panel = Panel(stock, 0);
        Feed(*panel, TickList(*panel, 0x0603,
                              {Tick(c.firstMinute, 0, 1000, 10000, 999, 1000), Tick(c.firstMinute, 1, 1000, 10200, 999, 1000),
                               Tick(static_cast<int16_t>(c.firstMinute + 1), 0, 1000, 10500, 999, 1000),
                               Tick(static_cast<int16_t>(c.firstMinute + 2), 0, 1000, 10800, 999, 1000)}));
        ASSERT_EQ(panel->m_nDataRows, c.rows) << c.firstMinute;
        EXPECT_STREQ(At(*panel, 2, 0).GetString(), c.firstVolume) << c.firstMinute;
        // The last row is the same either way: 10800 - 10500 = 300 shares, or 3 lots.
        EXPECT_STREQ(At(*panel, 2, c.rows - 1).GetString(), "+3") << c.firstMinute;
    }
}

TEST_F(TickPanelTest, ChangeColumnShowsTheEmptyValueWhenItRoundsToNothing) {
    auto panel = Panel(stock, 3);
    panel->m_nPriceUnit = 1000;  // three digits of precision shown with two decimals
    CDC* dc = nullptr;
    // The change is taken against the 1000 passed in: 3 / 1000 = 0.003 rounds to 0.00 and gives
    // the empty text, while 20 / 1000 gives +0.02. A signed zero must not appear.
    panel->AppendTick(Tick(1, 0, 1003, 100, 1000, 1003), -1, dc, 1000, nullptr);
    panel->AppendTick(Tick(2, 0, 1020, 300, 1019, 1020), -1, dc, 1000, nullptr);
    panel->AppendTick(Tick(3, 0, 1020, 500, 1019, 1020), -1, dc, 1000, nullptr);  // same price: no row
    ASSERT_EQ(panel->m_nDataRows, 2);
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), GetEmptyValueText().GetString());
    EXPECT_STREQ(At(*panel, 2, 1).GetString(), "+0.02");
}

// Futures volumes are contracts and the tail is the open interest. The second tick trades 14 - 10
// = 4 while interest rises from 100 to 104, so both sides opened. The third trades 6 with interest
// unchanged, so positions only changed hands. The first tick gets a row, but with nothing before
// it there is no volume to show.
TEST_F(TickPanelTest, FuturesShowOpenInterestAndTradeDirection) {
    const StockInfo futures = StockOf(kFuturesType, "IF0001", 3000);
    auto panel = Panel(futures, 2);
    Feed(*panel, TickList(*panel, 0x0601,
                          {Tick(1, 0, 3000, 10, 2999, 3000, 100),    // first: no volume shown yet
                           Tick(2, 0, 3001, 14, 3000, 3001, 104),    // 4 traded, interest +4
                           Tick(3, 0, 3001, 20, 3000, 3001, 104)}));  // 6 traded, interest unchanged
    ASSERT_EQ(panel->m_nDataRows, 3);
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), GetEmptyValueText().GetString());
    EXPECT_STREQ(At(*panel, 3, 1).GetString(), "+4");
    EXPECT_STREQ(At(*panel, 4, 1).GetString(), " 双开仓");
    EXPECT_STREQ(At(*panel, 4, 2).GetString(), " 换手");
}

TEST_F(TickPanelTest, HongKongListsWaitWhileQuotesAreDelayed) {
    const StockInfo hk = StockOf(kHongKongType, "00700", 30000);
    auto panel = Panel(hk, 0);
    // The tail is a letter here. B is shown behind the time, while the row of the A trade shows
    // the time alone.
    const std::vector<TickRecord> ticks = {Tick(1, 0, 30000, 1200, 29980, 30000, 'B'),
                                           Tick(2, 0, 30020, 2500000, 30000, 30020, 'A')};
    GetLoginValues().SetHkDepthValue(1);
    Feed(*panel, TickList(*panel, 0x0601, ticks));
    // The list is dropped, not kept for later: rows appear only when the same list is fed again
    // after the depth value is back to 0.
    EXPECT_EQ(panel->m_nDataRows, 0);
    GetLoginValues().SetHkDepthValue(0);
    Feed(*panel, TickList(*panel, 0x0601, ticks));
    ASSERT_EQ(panel->m_nDataRows, 2);
    // Hong Kong volumes are the trade's own, in K and M; the trade type follows the time.
    EXPECT_STREQ(At(*panel, 0, 0).GetString(), "09:31B");
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), "+1K");
    EXPECT_STREQ(At(*panel, 0, 1).GetString(), "09:32");
    EXPECT_STREQ(At(*panel, 2, 1).GetString(), "+2M");
}

TEST_F(TickPanelTest, KeysAndWheelScrollWithinTheTrades) {
    auto panel = Panel(stock, 0, 120);
    // The low panel keeps the number of visible rows small. It is read from the panel rather than
    // written as a number, so the test does not depend on the row height.
    const int shown = panel->m_nRows;
    ASSERT_GT(shown, 1);
    std::vector<TickRecord> ticks;
    for (int i = 0; i < shown + 6; ++i) ticks.push_back(Tick(static_cast<int16_t>(i), 0, 1000, 1000u * (i + 1), 990, 1100));
    Feed(*panel, TickList(*panel, 0x0601, ticks));
    const int rows = panel->m_nDataRows;
    // Every tick has its own minute and 1000 shares more than the last, so each one gives a row.
    ASSERT_EQ(rows, shown + 6);
    // The newest trade is in view with the row after it.
    EXPECT_EQ(panel->m_ptScroll.y, rows - shown + 1);
    // With six rows more than fit, the scroll position starts at 7, the furthest it goes. Down has
    // nowhere to move and answers 0; up goes to 6 and answers 1.
    EXPECT_EQ(panel->OnKey(VK_DOWN, 1, 0, &host), 0);
    EXPECT_EQ(panel->OnKey(VK_UP, 1, 0, &host), 1);
    EXPECT_EQ(panel->m_ptScroll.y, rows - shown);
    EXPECT_EQ(panel->OnKey(VK_DOWN, 1, 0, &host), 1);
    // 240 is two wheel notches of 120 and moves two rows up, from 7 to 5. For the wheel, 1 means
    // the point lies in the panel, so the half notch below also answers 1 although nothing moves.
    EXPECT_EQ(panel->OnMouseWheel(0, 240, 10, 10), 1);
    EXPECT_EQ(panel->m_ptScroll.y, rows - shown - 1);
    EXPECT_EQ(panel->OnMouseWheel(0, 60, 10, 10), 1);  // less than a notch
    EXPECT_EQ(panel->m_ptScroll.y, rows - shown - 1);
    EXPECT_EQ(panel->OnMouseWheel(0, 120, 500, 10), 0);  // outside the panel
    while (panel->m_ptScroll.y > 0) ASSERT_EQ(panel->OnKey(VK_UP, 1, 0, &host), 1);
    // At the top the position stays at 0 and the key is reported as not used.
    EXPECT_EQ(panel->OnKey(VK_UP, 1, 0, &host), 0);
    EXPECT_EQ(panel->OnKey(VK_LEFT, 1, 0, &host), 0);  // one group: nothing to turn
}

TEST_F(TickPanelTest, IndexShowsItsRelatedIndices) {
    const StockInfo index = StockOf(kIndexType, "000001", 300000);
    auto panel = Panel(index, 5);
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket request = panel->BuildRequests(5, codes, packets);
    // The head is 20 bytes and a code 8, so three codes make 44 bytes. The two related indices
    // come first, at 20 and 28.
    ASSERT_EQ(request.size(), 20u + 8 * 3);
    EXPECT_EQ(LoadUnaligned<uint16_t>(request.data()), 0x0201);
    EXPECT_EQ(LoadUnaligned<DWORD>(request.data() + 4), panel->GetKeyHandle());
    EXPECT_EQ(LoadUnaligned<int16_t>(request.data() + 16), 3);
    EXPECT_STREQ(LoadUnaligned<StockCode>(request.data() + 20).GetCode().GetString(), "000002");
    EXPECT_STREQ(LoadUnaligned<StockCode>(request.data() + 28).GetCode().GetString(), "000003");
    ASSERT_EQ(codes.size(), 2u);

    // A quote record is 112 bytes: the code at 0, a head of 32 bytes, then 80 bytes with the price
    // 12 bytes in, at offset 44.
    auto record = [](const char* code, int32_t price) {
        std::vector<BYTE> r(32 + 80, 0);
        const StockCode c = Code(kIndexType, code);
        std::memcpy(r.data(), &c, 8);
        StoreUnaligned<int32_t>(&r[32 + 12], price);
        return r;
    };
    std::vector<BYTE> body = record("000002", 311000);
    const std::vector<BYTE> second = record("000003", 30000);
    body.insert(body.end(), second.begin(), second.end());
    std::vector<BYTE> answer = Answer(0x0201, 5, index.m_code, 2, body);
    StoreUnaligned<DWORD>(&answer[4], panel->GetKeyHandle());
    Feed(*panel, answer);
    ASSERT_EQ(panel->m_nDataRows, 2);
    // The answer carries codes and prices only. The name and the previous close come from the
    // market loaded in SetUp: 311000 - 310000 = 1000 gives +10.00, and an unchanged 30000 gives
    // the empty text.
    EXPECT_STREQ(At(*panel, 0, 0).GetString(), "A股指数");
    EXPECT_STREQ(At(*panel, 1, 0).GetString(), "+3110.00");
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), "+10.00");
    EXPECT_STREQ(At(*panel, 2, 1).GetString(), GetEmptyValueText().GetString());

    // A push updates the index's own row.
    std::vector<BYTE> push = Answer(0x0A01, 0, StockCode{}, 0, record("000003", 29900));
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);
    EXPECT_EQ(panel->m_nDataRows, 2);
    // The row is found by its code: the push has a single record, yet it changes the second row,
    // where 29900 - 30000 = -100 shows as -1.00.
    EXPECT_STREQ(At(*panel, 2, 1).GetString(), "-1.00");

    // A list whose counted records do not fit changes nothing.
    std::vector<BYTE> lying = answer;
    // Three records are announced and two are there. Offset 20 + 12 + 32 is the first record's
    // price, now 1, so a panel that applied the records before checking the count would lose the
    // 3110.00 tested below.
    StoreUnaligned<uint16_t>(&lying[16], 3);
    StoreUnaligned<int32_t>(&lying[20 + 12 + 32], 1);
    Feed(*panel, lying);
    EXPECT_STREQ(At(*panel, 1, 0).GetString(), "+3110.00");
}

TEST_F(TickPanelTest, HistoryDayTakesOnlyItsOwnTicksAgainstTheRecordedClose) {
    auto panel = Panel(stock, 0);
    // This state makes the panel a history day's view, which takes 0x0604 in place of 0x0601.
    panel->SetState(0x800000);
    SetHistoryPrevClose(900);
    const std::vector<TickRecord> ticks = {Tick(1, 0, 1000, 1000, 999, 1000), Tick(2, 0, 1000, 1500, 999, 1000),
                                           Tick(3, 0, 990, 2100, 990, 1000)};
    Feed(*panel, TickList(*panel, 0x0601, ticks));  // the day's list is not the history day's
    EXPECT_EQ(panel->m_nDataRows, 0);
    Feed(*panel, TickList(*panel, 0x0604, ticks));
    // The first tick only seeds the running volume.
    ASSERT_EQ(panel->m_nDataRows, 2);
    // The sign comes from the recorded close of 900; against the stock's own close of 1000 this
    // price would be unsigned. The volumes are 1500 - 1000 = 5 lots at the ask and 2100 - 1500 = 6
    // lots below the previous bid.
    EXPECT_STREQ(At(*panel, 1, 0).GetString(), "+10.00");
    EXPECT_STREQ(At(*panel, 2, 0).GetString(), "+5");
    EXPECT_STREQ(At(*panel, 2, 1).GetString(), "-6");
}

TEST_F(TickPanelTest, TradeCountsAndNumberedLevelTwoRows) {
    auto panel = Panel(stock, 1);
    Feed(*panel, TickList(*panel, 0x0601,
                          {Tick(1, 0, 1000, 1000, 999, 1000, 10), Tick(2, 0, 1000, 1500, 999, 1000, 14)}));
    ASSERT_EQ(panel->m_nDataRows, 2);
    // The tail is a running number of trades: the first row shows it whole, the second 14 - 10 =
    // 4.
    EXPECT_STREQ(At(*panel, 3, 0).GetString(), " 10");
    EXPECT_STREQ(At(*panel, 3, 1).GetString(), " 4");

    // Level-2 trade by trade: numbered rows of the trades' own volumes; plain
    // trades (kind 0) are not shown.
    panel->m_nSubKind = 2;
    TickRecord own = Tick(3, 0, 1001, 2500, 1000, 1001, 15);
    own.kind = 1;
    TickRecord plain = Tick(3, 1, 1001, 300, 1000, 1001, 16);
    std::vector<BYTE> detail(12, 0);
    std::memcpy(detail.data(), &stock.m_code, 8);
    // Two ticks are announced and both fit, so the missing second row is due to its kind and not
    // to a refused block.
    StoreUnaligned<int32_t>(&detail[8], 2);
    const std::vector<BYTE> bytes = TickBytes({own, plain});
    detail.insert(detail.end(), bytes.begin(), bytes.end());
    std::vector<BYTE> push = Answer(0x0B09, 5, StockCode{}, 0, detail);  // no 0x0A push: carries the serial
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);
    // The new row follows the two already there and takes number 3 in place of a time. Its volume
    // is the trade's own 2500, shown as +2K, not the difference from the running 1500. The
    // trade-count column holds only a wide space.
    ASSERT_EQ(panel->m_nDataRows, 3);
    EXPECT_STREQ(At(*panel, 0, 2).GetString(), " 03");
    EXPECT_STREQ(At(*panel, 2, 2).GetString(), "+2K");
    EXPECT_STREQ(At(*panel, 3, 2).GetString(), "　");
}

TEST_F(TickPanelTest, RepeatedListsReuseTheirRowsAndAStockChangeStartsAfresh) {
    auto panel = Panel(stock, 0, 120);
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 40; ++i) ticks.push_back(Tick(static_cast<int16_t>(i), 0, 1000, 1000u * (i + 1), 990, 1100));
    Feed(*panel, TickList(*panel, 0x0601, ticks));
    // Taken after the first list, when the table has grown to its 40 rows. Repeats must replace
    // the rows within these cells; otherwise the table would grow with each refresh.
    const int cells = panel->GetCellCount();
    for (int again = 0; again < 3; ++again) Feed(*panel, TickList(*panel, 0x0601, ticks));
    EXPECT_EQ(panel->m_nDataRows, 40);
    EXPECT_EQ(panel->GetCellCount(), cells);

    StockInfo next = stock;
    next.m_code = other;
    panel->SetStock(&next, 1, &host);
    EXPECT_EQ(panel->m_nDataRows, 0);
    EXPECT_EQ(panel->m_nPrevVolume, 0u);
    // The reset time is -1 because 0 is a valid minute index, that of the opening minute.
    EXPECT_EQ(panel->m_nPrevTime, -1);
}

}  // namespace
