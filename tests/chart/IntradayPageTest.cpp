// The intraday page: layout, minute series from answers and pushes,
// requests, modes and keys, several days, overlays and the time axis.
#include "IntradayPageFixture.h"

#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/IntradayPacket.h"
#include "platform/ui/Resources.h"

using namespace trendtest;
using namespace trendstate;

namespace {

// Packet types stand low byte first, so the bytes 0x06, 0x0E read as 0x0E06. The bytes are
// promoted to int before the shift, so no bit is lost. The packet must hold at least two bytes;
// this function doesn't check its length.
WORD TypeOf(const RequestPacket& p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// Keeps the order of the packets, because the request tests compare the whole list and so fix the
// send order as well as the content. An empty packet is passed over before TypeOf could index into
// it.
std::vector<WORD> Types(const RequestPacketList& packets) {
    std::vector<WORD> types;
    for (const auto& p : packets)
        if (!p.empty()) types.push_back(TypeOf(p));
    return types;
}

// Gives each test a fresh set of markets and one share, a, with a previous close of 10000. Its
// last figure, 24000, is the five-day volume that the ratio is later divided by. A test that needs
// another class of market adds a stock of its own.
class IntradayPageTest : public TrendFixture {
protected:
    void SetUp() override {
        // The base fixture's set-up has to be called by hand, since this override replaces it.
        TrendFixture::SetUp();
        AddMarkets();
        a = Stock(0x1101, "600000", 10000, 24000);
    }
    // The default request group of the page: main packet first.
    RequestPacketList Requests(CCutStockTrend& page) {
        RequestStockList codes;
        RequestPacketList packets;
        // The main packet is the return value, while side packets are appended to the list.
        // NextRequestSerial(0) reads the current serial without moving it on; passing 1 starts a
        // new one, which the answer-matching test relies on.
        RequestPacket main = page.BuildRequests(NextRequestSerial(0), codes, packets);
        // A page with nothing to ask for returns an empty main packet. Leaving it out lets a
        // caller test for "no request" with empty() on the whole list.
        if (!main.empty()) packets.insert(packets.begin(), main);
        return packets;
    }
    // Set again in SetUp for each test, so a change such as zeroing its five-day volume doesn't
    // reach the next test.
    StockInfo* a = nullptr;
};

// ---- layout ----------------------------------------------------------------------------

TEST_F(IntradayPageTest, LayoutSplitsTwoThirdsOrHalvesAndKeepsTheSplitWhenAsked) {
    auto page = Page(a);
    page->Resize(CRect(0, 0, 600, 300), &host, 0);
    // Two thirds of 300 is 200. The pixel row at 200 belongs to the splitter, so the volume figure
    // starts at 201.
    EXPECT_EQ(page->m_pPriceFigure->m_rect, CRect(0, 0, 600, 200));
    EXPECT_EQ(page->m_pVolumeFigure->m_rect, CRect(0, 201, 600, 300));
    // The last argument asks the page to keep its present split: the price figure held 200 of 300,
    // so it gets 400 of 600.
    page->Resize(CRect(0, 0, 600, 600), &host, 1);
    EXPECT_EQ(page->m_pPriceFigure->m_rect.bottom, 400) << "keepRatio keeps the price share";
    // Mode '2' adds a third figure. The price figure then takes half of the 400 pixels, and the
    // lower half is shared by volume (201 to 300) and ratio (301 to 400).
    page->m_nSubMode = '2';
    page->Resize(CRect(0, 0, 600, 400), &host, 0);
    EXPECT_EQ(page->m_pPriceFigure->m_rect, CRect(0, 0, 600, 200));
    EXPECT_EQ(page->m_pVolumeFigure->m_rect, CRect(0, 201, 600, 300)) << "a pixel under the splitter's top";
    EXPECT_EQ(page->GetBottomFigure(), page->m_pRatioFigure);
    EXPECT_EQ(page->m_pRatioFigure->m_rect, CRect(0, 301, 600, 400));

    auto mini = Page(a, kMini);
    // Set to '2' beforehand so that the check below shows Resize putting the mode back, not merely
    // a default that was never changed.
    mini->m_nSubMode = '2';
    mini->Resize(CRect(0, 0, 300, 300), &host, 0);
    EXPECT_EQ(mini->m_nSubMode, '0') << "a mini page lays out in mode 0";
    EXPECT_EQ(mini->m_buttonBar.GetButtonCount(), 0);
    EXPECT_EQ(mini->m_pPriceFigure->m_rect.right, 299) << "the narrow page gives up one pixel";
}

TEST_F(IntradayPageTest, TheSameStockAgainOnlyNotifiesTheHost) {
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}}, 10000));
    ASSERT_EQ(page->m_nSlotCount, 2);
    // 0 means the stock was already shown and the two loaded minutes stay. Without this case a
    // repeated selection would empty the series until the next answer. A null stock is refused
    // with -1.
    EXPECT_EQ(page->ChangeStock(a), 0);
    EXPECT_EQ(page->m_nSlotCount, 2);
    EXPECT_EQ(page->ChangeStock(nullptr), -1);
}

// ---- series ----------------------------------------------------------------------------

TEST_F(IntradayPageTest, TheTrendOfTheDayFillsPriceVolumeAverageAndRatio) {
    auto page = Page(a);
    // A day of 240 trading minutes has 241 slots, since both the opening and the closing minute
    // have one: slot 0 is 09:30 and slot 240 is 15:00.
    ASSERT_EQ(page->m_nSlotCapacity, 241);
    // Each record is a price and the day's running total, not the minute's volume. Totals of 100,
    // 100 and 400 therefore give minute volumes of 100, 0 and 300.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {0, 100}, {10030, 400}}, 10000));
    ASSERT_EQ(page->m_nSlotCount, 3);
    EXPECT_EQ(page->m_volume[0], 100);
    EXPECT_EQ(page->m_volume[1], 0);
    // The unary plus passes a copy of the value. EXPECT_EQ takes its arguments by reference, and
    // this way it doesn't bind to the slot's member itself.
    EXPECT_EQ(+page->m_priceSlots[1].price, 10010) << "a minute without trade carries the price";
    EXPECT_EQ(page->m_volume[2], 300);
    // The average is weighted by volume, and the 200 added is half of the divisor 400, for
    // rounding: 4010200 / 400 gives 10025 in integer arithmetic.
    EXPECT_EQ(page->m_average[2], (10010 * 100 + 10030 * 300 + 200) / 400);
    // ratio = V * 100 * (N - 1) / (D * (i + 1))
    EXPECT_EQ(page->m_volumeRatio[2], static_cast<int>(400.0 * 100 * 240 / (24000.0 * 3)));

    // Another stock's answer, or one keyed for another object, changes nothing.
    StockInfo* b = Stock(0x1101, "600001", 500);
    // The first answer has the right key and the wrong stock, the second the right stock and the
    // wrong key. Each check is thus tested without help from the other.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), b->m_code, {{1, 1}}, 1));
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle() + 1, a->m_code, {{1, 1}}, 1));
    EXPECT_EQ(page->m_nSlotCount, 3);
}

// Another pane of the window asking after the page (a new serial) leaves the
// answer to the page's own last request its own; an older request's answer,
// or one for the stock the page showed before, is not taken.
TEST_F(IntradayPageTest, TheAnswerToItsOwnLastRequestIsTakenAfterAnotherPaneAsked) {
    auto page = Page(a);
    // Moves the serial on first, so that the page's request gets a number of its own and the
    // number before it can play the older request.
    NextRequestSerial(1);
    Requests(*page);
    // The answer must be built before the serial moves on again, because its byte 2 has to match
    // the request the page has just built.
    const std::vector<BYTE> own = TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}}, 10000);
    NextRequestSerial(1);  // the next pane's request
    std::vector<BYTE> older = own;
    // Byte 2 carries the serial. One less makes this an answer to the request before the page's
    // own, with everything else unchanged.
    older[2] = static_cast<BYTE>(own[2] - 1);
    Deliver(*page, older);
    EXPECT_EQ(page->m_nSlotCount, 0) << "an answer to an older request";
    Deliver(*page, own);
    EXPECT_EQ(page->m_nSlotCount, 2);

    StockInfo* b = Stock(0x1101, "600001", 500);
    std::vector<BYTE> forB = TrendAnswer(0x0E06, page->GetKeyHandle(), b->m_code, {{1, 1}}, 1);
    // This answer was built after the serial had moved on. Copying the byte back leaves the stock
    // code as the one reason to refuse it.
    forB[2] = own[2];
    Deliver(*page, forB);
    EXPECT_EQ(page->m_nSlotCount, 2) << "another stock's answer";
}

TEST_F(IntradayPageTest, RecordsOfALongerAnswerAreTakenFromItsEndAndCountsAreClamped) {
    auto page = Page(a);
    // The 16 lengthens the answer ahead of its records. A reader that counted forward from a fixed
    // offset would take those bytes for prices, so the records have to be located back from the
    // packet's end.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10100, 10}, {10200, 20}}, 10000, 16));
    ASSERT_EQ(page->m_nSlotCount, 2);
    EXPECT_EQ(+page->m_priceSlots[0].price, 10100);
    EXPECT_EQ(+page->m_priceSlots[1].price, 10200);

    // A count far beyond the packet and the capacity reads only what is there.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10300, 10}}, 10000, 0, 30000));
    // The claimed 30000 records exceed both the 241 slots and the single record present. The
    // smallest of the three limits wins, and the new answer replaces the two minutes loaded
    // before.
    EXPECT_EQ(page->m_nSlotCount, 1);
    // A packet shorter than its head is ignored.
    std::vector<BYTE> shortPacket(12, 0);
    Deliver(*page, shortPacket);
    EXPECT_EQ(page->m_nSlotCount, 1);
    // Holdings: a count at 16 claiming more than the packet holds.
    std::vector<BYTE> holdings = Head(0x060B, page->GetKeyHandle(), a->m_code, 28, 20000);
    Put32(holdings, 20, 5);
    Put32(holdings, 24, 0);
    Deliver(*page, holdings);
    EXPECT_EQ(page->m_holdings[0], 5);
    EXPECT_EQ(page->m_holdings[1], 5) << "a 0 after slot 0 repeats the previous value";
    // The third value would lie past the packet's end, so slot 2 must stay untouched. It must not
    // repeat the 5 either, since repeating applies to values that were received.
    EXPECT_EQ(page->m_holdings[2], 0);
}

TEST_F(IntradayPageTest, PricesNoMarketCanTradeAreDroppedAndCarryTheMinuteBefore) {
    auto page = Page(a);  // previous close 10000
    const int32_t garbage = 2131711940;
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code,
                               {{10010, 100}, {garbage, 200}, {-2131664000, 300}, {10030, 400}}, 10000));
    ASSERT_EQ(page->m_nSlotCount, 4);
    // A dropped price still uses up its minute, otherwise the later records would move to earlier
    // times. The slot takes over 10010 with no volume.
    for (int i : {1, 2}) {
        EXPECT_EQ(+page->m_priceSlots[i].price, 10010) << "minute " << i;
        EXPECT_EQ(page->m_volume[i], 0) << "minute " << i;
    }
    EXPECT_EQ(+page->m_priceSlots[3].price, 10030);
    // The totals 200 and 300 went with their dropped records, so minute 3 is measured from the
    // last good total: 400 - 100 = 300. The day's volume still adds up.
    EXPECT_EQ(page->m_volume[3], 300);
    EXPECT_EQ(page->m_nPrevClose, 10000);

    // A damaged previous close in the answer's body is not shown either.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 0}, {10020, 100}}, garbage));
    ASSERT_EQ(page->m_nSlotCount, 2);
    EXPECT_EQ(+page->m_priceSlots[0].price, 10010);
    EXPECT_LT(page->m_average[0], 100000);
}

// Every other answer road into the page drops them the same way: the days
// of a multi-day page, a history day, the ticks and the small trend.
TEST_F(IntradayPageTest, EveryAnswerRoadDropsPricesNoMarketCanTrade) {
    const int32_t garbage = 2131711940;
    {
        auto page = Page(a);
        // The number added to kDaysBase is the count of past days; today comes on top of it. The
        // first day received lands at the front, which is why slots 1 and 2 are read below.
        page->OnCommand(trendcmd::kDaysBase + 2, 0);
        Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240103, 9000, {{9100, 10}, {garbage, 20}, {9200, 30}}));
        ASSERT_EQ(page->m_dayList.size(), 1u);
        EXPECT_EQ(+page->m_priceSlots[1].price, 9100) << "multi-day: the minute before carried";
        EXPECT_EQ(+page->m_priceSlots[2].price, 9200);
        EXPECT_EQ(page->m_dayList[0]->head.prevClose, 9000) << "a past close two days' limits can reach is kept";
    }
    {
        // A day whose own previous close no two days of trading can have
        // led to today's (10.00) takes today's: its wild prices go too.
        auto page = Page(a);
        page->OnCommand(trendcmd::kDaysBase + 2, 0);
        // The price 1027000 lies close to the wild close 1027835, so it would pass if the band
        // were measured from the answer's own close. It has to be measured from a close that was
        // itself checked first.
        Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240103, 1027835,
                                 {{9100, 10}, {1027000, 20}, {9200, 30}}));
        ASSERT_EQ(page->m_dayList.size(), 1u);
        EXPECT_EQ(page->m_dayList[0]->head.prevClose, 0) << "multi-day: a wild previous close is not kept";
        EXPECT_EQ(+page->m_priceSlots[1].price, 9100);
        EXPECT_EQ(+page->m_priceSlots[2].price, 9200);
    }
    {
        auto page = Page(a);
        // The history state is set before the day is given. The answer's date has to be the one
        // chosen here, and its minutes go straight into the page's series rather than into the
        // list of days.
        page->SetState(kHistory);
        IntradayDayHead day;
        day.date = 20240103;
        page->SetHistoryTrendDay(&day);
        // The negated value covers the other side: a check against the upper limit alone would let
        // it through.
        Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240103, 9000, {{9100, 10}, {-garbage, 20}, {9200, 30}}));
        ASSERT_EQ(page->m_nSlotCount, 3);
        EXPECT_EQ(+page->m_priceSlots[1].price, 9100) << "history day";
    }
    {
        auto page = Page(a);
        page->SetState(kTick);
        // In a tick answer the count is at 152 and the records start at 156. Each record takes 24
        // bytes, with the price at +4 and the running total at +8.
        std::vector<BYTE> ticks = Head(0x0305, page->GetKeyHandle(), a->m_code, 156 + 3 * 24, 0);
        Put32(ticks, 152, 3);
        const int32_t prices[] = {10010, garbage, 10030};
        for (int i = 0; i < 3; ++i) {
            Put32(ticks, 156 + 24 * i + 4, prices[i]);
            Put32(ticks, 156 + 24 * i + 8, 100 * (i + 1));
        }
        Deliver(*page, ticks);
        ASSERT_EQ(page->m_nSlotCount, 3);
        EXPECT_EQ(+page->m_priceSlots[1].price, 10010) << "ticks";
        EXPECT_EQ(+page->m_priceSlots[2].price, 10030);
    }
    {
        auto mini = Page(a, kMini);
        // The small trend has its own layout: a 16-bit count at 96, then records of 8 bytes from
        // 100, each a price and a total. Its key is 0, and the mini page takes it by its stock.
        std::vector<BYTE> small = Head(0x0703, 0, a->m_code, 100 + 8 * 2, 0);
        Put32(small, 16, 10000);
        Put16(small, 96, 2);
        Put32(small, 100, 10100);
        Put32(small, 104, 50);
        Put32(small, 108, garbage);
        Put32(small, 112, 80);
        Deliver(*mini, small);
        ASSERT_EQ(mini->m_nSlotCount, 2);
        EXPECT_EQ(+mini->m_priceSlots[1].price, 10100) << "small trend";
    }
}

// Minute and tick answers with prices at 0.5, 0.89, 1.11, 2 and 30 times the
// previous close, each between two minutes at the close: a share with a
// 10 % limit keeps none of them, an index and a future keep the 11 % moves.
TEST_F(IntradayPageTest, MinuteAndTickPricesOutsideTheDailyBandAreDropped) {
    // The index needs a market of its own, because the share's market applies the narrower 10 %
    // band that this test compares it with.
    AddTradingMarket(0x1300, {marketfixtures::MakeCode(0x1300, "1A0001", "I")});
    StockInfo* index = Stock(0x1300, "1A0001", 10000);
    StockInfo* future = Stock(0x4101, "IF01", 10000);
    ASSERT_TRUE(index && future);
    const double factors[] = {0.5, 0.89, 1.11, 2.0, 30.0};
    struct Case {
        const StockInfo* stock;
        bool kept[5];
    } cases[] = {
        {a, {false, false, false, false, false}},
        {index, {false, true, true, false, false}},
        {future, {false, true, true, false, false}},
    };
    for (const Case& c : cases) {
        // Builds 11 records: the close, then for each factor one record at that factor and one
        // back at the close. Factor k therefore stands in slot 1 + 2k, and a dropped one has a
        // known price, 10000, to carry.
        Records minutes{{10000, 100}};
        for (int k = 0; k < 5; ++k) {
            // The totals run 100, 200, 300 and so on up to 1100. Each record thus counts as
            // traded, and a price can't be lost merely because its volume didn't grow.
            minutes.push_back({static_cast<int32_t>(10000 * factors[k]), 200u + 200u * k});
            minutes.push_back({10000, 300u + 200u * k});
        }
        auto page = Page(c.stock);
        std::vector<BYTE> trend = TrendAnswer(0x0E06, page->GetKeyHandle(), c.stock->m_code, minutes, 10000);
        // Written for each of the three stocks. It equals the previous close, so the band has the
        // same centre whichever of the two a market is measured from.
        Put32(trend, intraday::kBodyOffset + intraday::kBodySettlement, 10000);  // a future's previous settlement
        Deliver(*page, trend);

        auto tickPage = Page(c.stock);
        tickPage->SetState(kTick);
        const int n = static_cast<int>(minutes.size());
        std::vector<BYTE> ticks = Head(0x0305, tickPage->GetKeyHandle(), c.stock->m_code, 156 + 24 * n, 0);
        Put32(ticks, 152, n);
        for (int i = 0; i < n; ++i) {
            Put32(ticks, 156 + 24 * i + 4, minutes[static_cast<size_t>(i)].first);
            Put32(ticks, 156 + 24 * i + 8, static_cast<int32_t>(minutes[static_cast<size_t>(i)].second));
        }
        Deliver(*tickPage, ticks);

        for (CCutStockTrend* shown : {page.get(), tickPage.get()}) {
            // The slot count stays at 11 even when five prices are dropped, since a dropped record
            // is replaced by the carried price and not removed.
            ASSERT_EQ(shown->m_nSlotCount, n) << c.stock->m_code.m_szCode;
            for (int k = 0; k < 5; ++k) {
                // The expected price uses the same cast as the record above. Any rounding of a
                // product such as 10000 * 1.11 is then the same on both sides.
                const int32_t expected = c.kept[k] ? static_cast<int32_t>(10000 * factors[k]) : 10000;
                EXPECT_EQ(+shown->m_priceSlots[1 + 2 * k].price, expected)
                    << c.stock->m_code.m_szCode << " at " << factors[k] << (shown == page.get() ? " (minutes)" : " (ticks)");
            }
        }
    }
}

// The answer's own previous close stands as the price of the minutes
// before the first trade: one beyond the daily band (random bytes: 0.3 or
// 1.7 times the stock's close) is damage, and the stock's close stands
// instead, so the price axis stays within the band.
TEST_F(IntradayPageTest, AnAnswersCloseBeyondTheDailyBandIsNotTakenAsAPrice) {
    for (const int32_t damaged : {3000, 17000}) {
        auto page = Page(a);
        // The first minute has neither price nor volume, so it must fall back on a previous close.
        // That makes slot 0 the place where a damaged close would show.
        Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{0, 0}, {10010, 100}}, damaged));
        ASSERT_EQ(page->m_nSlotCount, 2) << damaged;
        EXPECT_EQ(+page->m_priceSlots[0].price, 10000) << damaged;
        // 1000 is 10 % of the stock's close. Had 3000 been taken as a price, the axis would have
        // to reach a deviation of 7000 and the real movement would shrink to a flat line.
        EXPECT_LE(page->m_pPriceFigure->m_nMaxDeviation, 1000) << damaged;
    }
    auto page = Page(a);
    // 10500 differs from the stock's 10000 but lies within 10 % of it. So the answer's close has
    // precedence, and the stock's own is the substitute for a damaged one.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{0, 0}, {10010, 100}}, 10500));
    EXPECT_EQ(+page->m_priceSlots[0].price, 10500) << "a close within the band stands";
}

TEST_F(IntradayPageTest, FiveDayVolumeZeroGivesRatioZeroAndForexCountsPriceChanges) {
    // This is the divisor D of the volume ratio. Zero must be caught before the division, and the
    // ratio then reads 0.
    a->m_lAvgVolume5 = 0;
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}}, 10000));
    EXPECT_EQ(page->m_volumeRatio[0], 0);

    StockInfo* fx = Stock(0x8101, "EURUSD", 10800);
    auto forex = Page(fx);
    Deliver(*forex, TrendAnswer(0x0E06, forex->GetKeyHandle(), fx->m_code, {{10810, 3}, {10820, 5}}, 10800));
    // Read as running totals, the records 3 and 5 would give 3 and 2. For forex the figures have
    // to be stored as they come.
    EXPECT_EQ(forex->m_volume[0], 3) << "forex records carry per-minute counts";
    EXPECT_EQ(forex->m_volume[1], 5);
    EXPECT_EQ(forex->m_average[1], 10800) << "the forex average line is the previous close";
    EXPECT_EQ(forex->PriceSeriesCount(), 1);
}

TEST_F(IntradayPageTest, TicksAreBoundedByThePacketNotByTheirClaimedCount) {
    auto page = Page(a);
    page->SetState(kTick);
    std::vector<BYTE> ticks = Head(0x0305, page->GetKeyHandle(), a->m_code, 1024, 0);
    // The claim is far beyond the packet, and a size computed from it in 32 bits would overflow.
    // The capacity must come from the bytes present: (1024 - 156) / 24 = 36 whole records.
    Put32(ticks, 152, 2000000000);
    Put32(ticks, 156, 0);
    Put32(ticks, 160, 10010);
    Put32(ticks, 164, 100);
    Deliver(*page, ticks);
    EXPECT_EQ(page->m_nSlotCapacity, (1024 - 156) / 24);
    EXPECT_EQ(+page->m_priceSlots[0].price, 10010);
}

// ---- pushes ----------------------------------------------------------------------------

TEST_F(IntradayPageTest, PushesFillMinutesWithoutTradesAndUpdateTheLastMinute) {
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 200}}, 10000));
    // A marker in the last filled minute. If the gap were filled by copying the whole slot, the 7
    // would turn up in minutes 2 to 4, where nothing was bought.
    page->m_buyVolume[1] = 7;
    Deliver(*page, RealTimePush(a->m_code, 5, 10050, 500));
    ASSERT_EQ(page->m_nSlotCount, 6);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(+page->m_priceSlots[i].price, 10020) << i;
        EXPECT_EQ(page->m_volume[i], 0) << i;
        EXPECT_EQ(page->m_average[i], page->m_average[1]) << i;
        EXPECT_EQ(page->m_buyVolume[i], 0) << i;
    }
    // The push carries the day's total of 500. The last known total was 200, so minute 5 gets 300
    // and the three filled minutes get none.
    EXPECT_EQ(page->m_volume[5], 300);
    EXPECT_EQ(+page->m_priceSlots[5].price, 10050);

    // A push for a minute already past updates the last filled minute.
    Deliver(*page, RealTimePush(a->m_code, 1, 10060, 550));
    EXPECT_EQ(page->m_nSlotCount, 6);
    EXPECT_EQ(+page->m_priceSlots[5].price, 10060);
    EXPECT_EQ(page->m_volume[5], 350);
    EXPECT_EQ(+page->m_priceSlots[1].price, 10020);
    // Outside the day: dropped.
    Deliver(*page, RealTimePush(a->m_code, 400, 10070, 600));
    EXPECT_EQ(page->m_nSlotCount, 6);
}

// A push whose day high or low no trade can have (random bytes in the
// record, a price thirty times the close) is dropped as a whole, as one
// with such a last price is: the minute keeps its price and the axis stays
// within the daily band.
TEST_F(IntradayPageTest, PushesWithAHighOrLowOutsideTheDailyBandAreDropped) {
    struct Case {
        const char* what;
        int offset;
        int32_t price;
    } cases[] = {
        {"a wild high", intraday::kBodyHigh, 300000},
        {"a wild low", intraday::kBodyLow, 1},
        {"a negative high", intraday::kBodyHigh, -2131711940},
    };
    for (const Case& c : cases) {
        auto page = Page(a);
        Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 200}}, 10000));
        ASSERT_TRUE(page->m_pPriceFigure);
        std::vector<BYTE> push = RealTimePush(a->m_code, 2, 10050, 500);
        // Puts a sound high and low in first, with the push's body starting at 52. The next line
        // but one then spoils a single field, so the drop can be put down to that field.
        Put32(push, 52 + intraday::kBodyHigh, 10100);
        Put32(push, 52 + intraday::kBodyLow, 9900);
        Put32(push, 52 + c.offset, c.price);
        Deliver(*page, push);
        // Minute 2 is the next free slot, so an accepted push would have made the count 3 although
        // its last price of 10050 is sound.
        EXPECT_EQ(page->m_nSlotCount, 2) << c.what;
        EXPECT_LE(page->m_pPriceFigure->m_nMaxDeviation, 1000) << c.what;
    }
    // Within the band the push goes in with its high and low.
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 200}}, 10000));
    std::vector<BYTE> push = RealTimePush(a->m_code, 2, 10050, 500);
    // The high of 10900 is 900 from the close, while the last price is just 50 away. A deviation
    // of at least 900 below therefore shows that the high itself reached the axis.
    Put32(push, 52 + intraday::kBodyHigh, 10900);
    Put32(push, 52 + intraday::kBodyLow, 9900);
    Deliver(*page, push);
    EXPECT_EQ(page->m_nSlotCount, 3);
    EXPECT_GE(page->m_pPriceFigure->m_nMaxDeviation, 900);
}

TEST_F(IntradayPageTest, PushesChangeNothingForHongKongHistoryDaysOrBeforeData) {
    auto empty = Page(a);
    // Without an earlier answer there is no last minute to carry prices from, so the push can't
    // fill minutes 0 to 2 and is ignored.
    Deliver(*empty, RealTimePush(a->m_code, 3, 10050, 500));
    EXPECT_EQ(empty->m_nSlotCount, 0);

    auto history = Page(a);
    Deliver(*history, TrendAnswer(0x0E06, history->GetKeyHandle(), a->m_code, {{10010, 100}}, 10000));
    // The state is switched after the data came in, so the page does hold a minute and the history
    // state is what stops the push. Accepted, it would have made four slots.
    history->SetState(kHistory);
    Deliver(*history, RealTimePush(a->m_code, 3, 10050, 500));
    EXPECT_EQ(history->m_nSlotCount, 1);

    StockInfo* hk = Stock(0x2101, "00700", 3000);
    auto hong = Page(hk);
    Deliver(*hong, TrendAnswer(0x0E06, hong->GetKeyHandle(), hk->m_code, {{3010, 100}}, 3000));
    // The page has data and the push fits into the day. The Hong Kong market class is what remains
    // to refuse it.
    Deliver(*hong, RealTimePush(hk->m_code, 3, 3050, 500));
    EXPECT_EQ(hong->m_nSlotCount, 1);
}

TEST_F(IntradayPageTest, AForexPushCountsAChangeOnlyWhenThePriceChanged) {
    StockInfo* fx = Stock(0x8101, "EURUSD", 10800);
    auto page = Page(fx);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), fx->m_code, {{10810, 3}}, 10800));
    // The push repeats the stored price of 10810, so the count stays at 3. The next one, at 10815,
    // adds exactly 1. The total of 0 in both plays no part, unlike for shares.
    Deliver(*page, RealTimePush(fx->m_code, 0, 10810, 0));
    EXPECT_EQ(page->m_volume[0], 3);
    Deliver(*page, RealTimePush(fx->m_code, 0, 10815, 0));
    EXPECT_EQ(page->m_volume[0], 4);
}

TEST_F(IntradayPageTest, TickModeGrowsByAHundredAndSkipsQuotesWhoseTotalDidNotGrow) {
    auto page = Page(a);
    page->SetState(kTick);
    std::vector<BYTE> ticks = Head(0x0305, page->GetKeyHandle(), a->m_code, 156 + 24 * 2, 0);
    Put32(ticks, 152, 2);
    Put32(ticks, 160, 10010);
    Put32(ticks, 164, 100);
    Put32(ticks, 156 + 24 + 4, 10020);
    Put32(ticks, 156 + 24 + 8, 200);
    Deliver(*page, ticks);
    ASSERT_EQ(page->m_nSlotCapacity, 2);
    // In tick mode a push goes to the next free slot, 2, and not to the minute 3 it names. The
    // series was full at 2 slots, so it grows to 102. Growing in steps saves a reallocation for
    // each quote.
    Deliver(*page, RealTimePush(a->m_code, 3, 10030, 250));
    EXPECT_EQ(page->m_nSlotCapacity, 102);
    EXPECT_EQ(page->m_nSlotCount, 3);
    EXPECT_EQ(page->m_volume[2], 50);
    // The price moved but the total is still 250, so this is a changed quote and not a trade.
    Deliver(*page, RealTimePush(a->m_code, 3, 10040, 250));
    EXPECT_EQ(page->m_nSlotCount, 3) << "no new slot without new volume";
}

// ---- requests ----------------------------------------------------------------------------

TEST_F(IntradayPageTest, TheDefaultRequestCarriesTheTrendAndTheModesExtraPackets) {
    auto page = Page(a);
    page->m_bInfoLoaded = 1;
    EXPECT_EQ(Types(Requests(*page)), (std::vector<WORD>{0x0E06, 0x060B}));
    page->m_nSubMode = '1';
    // The extra packet of mode '1' goes between the trend and the holdings. Mode '3' adds none for
    // a share, so its list equals that of mode '0'.
    EXPECT_EQ(Types(Requests(*page)), (std::vector<WORD>{0x0E06, 0x0303, 0x060B}));
    page->m_nSubMode = '3';
    EXPECT_EQ(Types(Requests(*page)), (std::vector<WORD>{0x0E06, 0x060B}));
    const RequestPacket main = Requests(*page)[0];
    // The 28 bytes hold the type at 0, the page's key at 4 and the 8-byte stock code at 20, which
    // ends the packet. The key comes back in the answer and leads it to this page.
    ASSERT_EQ(main.size(), 28u);
    DWORD key = 0;
    std::memcpy(&key, main.data() + 4, 4);
    EXPECT_EQ(key, page->GetKeyHandle());
    EXPECT_EQ(std::memcmp(main.data() + 20, &a->m_code, 8), 0);
}

TEST_F(IntradayPageTest, DayTrendTypesFollowTheLeadIndexCodes) {
    struct Case {
        const char* code;
        int type;
    } cases[] = {{"1A0001", 0x0309}, {"2A01", 0x0309}, {"1A0002", 0x0304}, {"600000", 0x0304}};
    for (const Case& c : cases) {
        // 7 is neither of the two results, so a function that left the flag unwritten for ordinary
        // stocks would be caught.
        BYTE lead = 7;
        EXPECT_EQ(CCutStockTrend::GetDayTrendRequestType(marketfixtures::Code(0x1101, c.code), &lead), c.type) << c.code;
        EXPECT_EQ(lead, c.type == 0x0309 ? 1 : 0) << c.code;
    }
}

TEST_F(IntradayPageTest, AMultiDayPageHoldingAllItsDaysSendsNoDayPacket) {
    auto page = Page(a);
    page->OnCommand(trendcmd::kDaysBase + 2, 0);
    std::vector<WORD> types = Types(Requests(*page));
    EXPECT_EQ(types, (std::vector<WORD>{0x0304, 0x0304, 0x0304})) << "today and two past days";
    // Blank records are enough here, because what matters is how many past days are held. Today is
    // asked for separately and is switched off by the flag below.
    page->m_dayList.push_back(std::make_unique<IntradayDayRecord>());
    page->m_dayList.push_back(std::make_unique<IntradayDayRecord>());
    page->m_bAlsoToday = 0;
    EXPECT_TRUE(Requests(*page).empty());
}

TEST_F(IntradayPageTest, OverlaysFollowThePagesOwnPacket) {
    auto page = Page(a);
    page->m_bInfoLoaded = 1;
    page->AddOverlay(Stock(0x1101, "600001", 500), &host);
    page->AddOverlay(Stock(0x1101, "600002", 600), &host);
    const RequestPacketList packets = Requests(*page);
    EXPECT_EQ(Types(packets), (std::vector<WORD>{0x0E06, 0x060B, 0x0302, 0x0302}));
    DWORD key = 0;
    // The overlay's packet carries the overlay's own key rather than the page's, so that its
    // answer can be told from the page's. Packet 2 is the first overlay, so they are sent in the
    // order they were added.
    std::memcpy(&key, packets[2].data() + 4, 4);
    EXPECT_EQ(key, page->FindOverlay(Stock(0x1101, "600001", 500))->GetKeyHandle());
}

TEST_F(IntradayPageTest, QuickPageKeysSendOneDelayedGroupAndADestroyedPageIsNotCalled) {
    auto page = Page(a);
    // Key 33 is VK_PRIOR. The timer's id is fixed to the page's handle, so a repeated press sets
    // the same timer again instead of adding another, and a fast run through stocks ends in one
    // group of requests.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page->OnPageKey(33, 0, 0), 1);
    ASSERT_NE(page->m_nDelayTimer, 0u);
    EXPECT_EQ(page->m_nDelayTimer, page->GetKeyHandle()) << "one timer, the page's handle as id";
    page.reset();  // the destructor kills the timer; its id no longer resolves
}

// F1 and F2 hand the host the detail record under the program-wide page
// command, with the detail kind, the host's page state and the stock.
TEST_F(IntradayPageTest, F1AndF2HandTheHostTheDetailRecord) {
    // Copies the fields out during the call, so the checks afterwards don't depend on how long the
    // record itself lives.
    struct DetailHost : charttest::TestPageView {
        int OnPageCommand(UINT id, void* record) override {
            const auto* r = static_cast<const DetailReportRecord*>(record);
            seen.push_back({id, r->m_nKind, r->m_pPageState, r->m_pStock});
            return 1;
        }
        struct Seen {
            UINT id;
            int32_t kind;
            const CStockParam* state;
            const StockInfo* stock;
        };
        std::vector<Seen> seen;
    } detailHost;
    // Created directly instead of through Page(), which would use the shared host. The host is
    // declared first and is therefore destroyed after the page that points to it.
    auto page = std::make_unique<CCutStockTrend>(CRect(), &detailHost, a, trendstate::kPage);
    page->OnInitialUpdate(&detailHost, 1);
    EXPECT_EQ(page->OnPageKey(VK_F1, 0, 0), 1);
    EXPECT_EQ(page->OnPageKey(VK_F2, 0, 0), 1);
    // RegisterWindowMessage returns the same id for the same string, so asking for it here yields
    // the number the page uses.
    const UINT openDetail = RegisterWindowMessage("NUV_OPEN_DETAIL_REPORT");
    ASSERT_EQ(detailHost.seen.size(), 2u);
    EXPECT_EQ(detailHost.seen[0].id, openDetail);
    EXPECT_EQ(detailHost.seen[0].kind, 97);
    EXPECT_EQ(detailHost.seen[1].kind, 98);
    // Compares addresses: the record must point to the host's own page state, not to a copy of it.
    EXPECT_EQ(detailHost.seen[0].state, &detailHost.GetPageRequest());
    ASSERT_NE(detailHost.seen[0].stock, nullptr);
    EXPECT_EQ(detailHost.seen[0].stock->GetCode(), CString("600000"));
}

// ---- modes and keys ------------------------------------------------------------------------

TEST_F(IntradayPageTest, ModeKeysCycleByMarketAndForexIgnoresThem) {
    struct Case {
        uint16_t type;
        const char* code;
        UINT key;
        int mode;
    } cases[] = {{0x4101, "IF01", 35, '3'}, {0x4101, "IF01", 36, '2'}, {0x1101, "600000", 35, '1'},
                 {0x1101, "600000", 36, '2'}, {0x8101, "EURUSD", 35, '0'}, {0x8101, "EURUSD", 36, '0'}};
    // 35 is VK_END and 36 is VK_HOME, stepping forward and back from mode '0'. For a share that
    // gives '1' forward and '2' back; for a future the step forward leads to '3'. Forex reports
    // the key as handled yet stays at '0'.
    for (const Case& c : cases) {
        auto page = Page(Stock(c.type, c.code, 1000));
        EXPECT_EQ(page->OnPageKey(c.key, 0, 0), 1) << c.code << " " << c.key;
        EXPECT_EQ(page->m_nSubMode, c.mode) << c.code << " " << c.key;
    }
}

TEST_F(IntradayPageTest, DownAddsPastDaysUpToNineAndUpReturnsToOneDay) {
    auto page = Page(a);
    for (int i = 0; i < 9; ++i) page->OnPageKey(40, 0, 0);
    EXPECT_EQ(page->m_nDays, 9);
    EXPECT_TRUE(page->TestState(kMultiDay));
    // A tenth press must neither pass the limit of nine nor wrap round to a single day.
    page->OnPageKey(40, 0, 0);
    EXPECT_EQ(page->m_nDays, 9);
    // Goes straight to one past day, so that a single press of key 38, VK_UP, is the step that
    // leaves the multi-day state.
    page->OnCommand(trendcmd::kDaysBase + 1, 0);
    page->OnPageKey(38, 0, 0);
    EXPECT_FALSE(page->TestState(kMultiDay));
    EXPECT_EQ(page->m_nDays, 0);
    // '4' isn't offered for a share, so the call leaves the mode alone instead of falling to some
    // other one. The '2' that follows shows that the setter does work.
    page->SetSubFigureMode('4', 0);
    EXPECT_EQ(page->m_nSubMode, '0');
    page->SetSubFigureMode('2', 0);
    EXPECT_EQ(page->m_nSubMode, '2');
    EXPECT_EQ(page->OnCommand(trendcmd::kLimitAxis, trendcmd::kLimitAxis), 0) << "only asks";
}

// Searches the whole tree, going into an item's children even when the id matched but the text
// didn't. Items with id 0 are never a hit, and a null text accepts any wording.
bool MenuHas(const std::vector<MenuResourceItem>& items, UINT id, const char* text = nullptr) {
    for (const auto& item : items) {
        if (item.id == id && id != 0 && (!text || item.text == CString(text))) return true;
        if (MenuHas(item.children, id, text)) return true;
    }
    return false;
}

TEST_F(IntradayPageTest, ContextMenusByMarketClassAndTheirChecks) {
    RegisterIntradayMenus();
    const auto* stocks = FindMenuResource(24301);
    const auto* futures = FindMenuResource(24303);
    const auto* forex = FindMenuResource(24305);
    // Stops the test if a menu wasn't registered, since the checks below dereference these
    // pointers.
    ASSERT_TRUE(stocks && futures && forex && FindMenuResource(24302));
    EXPECT_TRUE(MenuHas(*stocks, 30065, "区间统计"));
    EXPECT_TRUE(MenuHas(*stocks, 29945, "最近10日\tAlt+0"));
    EXPECT_FALSE(MenuHas(*stocks, 28403));
    EXPECT_TRUE(MenuHas(*futures, 30014, "合约资料\tF10"));
    EXPECT_TRUE(MenuHas(*futures, 28406, "总持指标"));
    EXPECT_FALSE(MenuHas(*futures, 30065));
    EXPECT_FALSE(MenuHas(*forex, trendcmd::kLimitAxis));
    EXPECT_TRUE(MenuHas(*forex, 29879, "叠加外汇\t键盘精灵+Ctrl"));

    auto page = Page(a);
    EXPECT_EQ(page->GetContextMenuId(), 24300);
    // A mini page has no context menu, and -1 says so.
    EXPECT_EQ(Page(a, kMini)->GetContextMenuId(), -1);
}

// ---- several days ------------------------------------------------------------------------

TEST_F(IntradayPageTest, DayAnswersAreMergedInDateOrder) {
    auto page = Page(a);
    page->OnCommand(trendcmd::kDaysBase + 2, 0);
    const DWORD key = page->GetKeyHandle();
    // Days lie one after another in a single series, m slots each, so day i starts at slot i * m
    // and today follows the past days.
    const int m = page->m_nDayMinutes;
    Deliver(*page, DayAnswer(a->m_code, key, 20240103, 9000, {{9100, 10}}));
    // The older day arrives second and has to go in front, which moves the minutes of the newer
    // one from slot 0 to slot m. The list and the series must move together, or a date would show
    // another day's prices.
    Deliver(*page, DayAnswer(a->m_code, key, 20240101, 8000, {{8100, 10}}));
    ASSERT_EQ(page->m_dayList.size(), 2u);
    EXPECT_EQ(page->m_dayList[0]->head.date, 20240101);
    EXPECT_EQ(+page->m_priceSlots[0].price, 8100);
    EXPECT_EQ(+page->m_priceSlots[static_cast<size_t>(m)].price, 9100);
    // Between the two, with the list full: the oldest day and its minutes go.
    Deliver(*page, DayAnswer(a->m_code, key, 20240102, 8500, {{8600, 10}}));
    ASSERT_EQ(page->m_dayList.size(), 2u);
    EXPECT_EQ(page->m_dayList[0]->head.date, 20240102);
    EXPECT_EQ(page->m_dayList[1]->head.date, 20240103);
    EXPECT_EQ(+page->m_priceSlots[0].price, 8600);
    // Today twice: written into today's place, not inserted again.
    const int capacity = page->m_nSlotCapacity;
    // Date 0 stands for today, whose place is at 2 * m after the two past days. In the second
    // record the total drops from 10 to 5, which must not become a volume of -5.
    Deliver(*page, DayAnswer(a->m_code, key, 0, 10000, {{10100, 10}, {0, 5}, {0, 0}}));
    Deliver(*page, DayAnswer(a->m_code, key, 0, 10000, {{10100, 10}, {0, 5}, {0, 0}}));
    EXPECT_EQ(page->m_nSlotCapacity, capacity);
    EXPECT_EQ(+page->m_priceSlots[static_cast<size_t>(2 * m)].price, 10100);
    EXPECT_EQ(page->m_volume[static_cast<size_t>(2 * m + 1)], 0) << "a falling total gives 0";
    EXPECT_EQ(+page->m_priceSlots[static_cast<size_t>(2 * m + 2)].price, 10100) << "later empty minutes repeat";
    // Two days down to one: the oldest and its minutes leave the front.
    page->OnCommand(trendcmd::kDaysBase + 1, 0);
    ASSERT_EQ(page->m_dayList.size(), 1u);
    EXPECT_EQ(page->m_nSlotCapacity, capacity - m);
    EXPECT_EQ(+page->m_priceSlots[0].price, 9100);
}

TEST_F(IntradayPageTest, ADayBetweenTwoGoesBetweenThemWhileThereIsRoom) {
    auto page = Page(a);
    page->OnCommand(trendcmd::kDaysBase + 3, 0);
    const DWORD key = page->GetKeyHandle();
    const int m = page->m_nDayMinutes;
    Deliver(*page, DayAnswer(a->m_code, key, 20240101, 8000, {{8100, 10}}));
    Deliver(*page, DayAnswer(a->m_code, key, 20240103, 9000, {{9100, 10}}));
    // With three places there is no need to drop a day. The 3rd moves from m to 2 * m to make
    // room, and the 1st stays where it is.
    Deliver(*page, DayAnswer(a->m_code, key, 20240102, 8500, {{8600, 10}}));
    ASSERT_EQ(page->m_dayList.size(), 3u);
    EXPECT_EQ(page->m_dayList[1]->head.date, 20240102);
    EXPECT_EQ(+page->m_priceSlots[static_cast<size_t>(m)].price, 8600);
    EXPECT_EQ(+page->m_priceSlots[static_cast<size_t>(2 * m)].price, 9100);
}

TEST_F(IntradayPageTest, TheFirstMinuteOfADayWithoutPriceTakesThePreviousClose) {
    auto page = Page(a);
    page->OnCommand(trendcmd::kDaysBase + 1, 0);
    // There is no earlier price within the day to carry. The day's own close of 8000 is taken, not
    // the stock's present 10000, and the second minute then repeats the first.
    Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240101, 8000, {{0, 0}, {0, 0}}));
    EXPECT_EQ(+page->m_priceSlots[0].price, 8000);
    EXPECT_EQ(+page->m_priceSlots[1].price, 8000);
}

TEST_F(IntradayPageTest, AHistoryDayAsksForItsDateAndTitlesItselfFromTheAnswer) {
    auto page = Page(a);
    page->SetState(kHistory);
    IntradayDayHead day;
    day.date = 20240103;
    page->SetHistoryTrendDay(&day);
    // The title is already there before any answer comes, made from the date passed in. The
    // character after it is the day of the week, a Wednesday here.
    EXPECT_EQ(page->m_strTitle, CString("2024/01/03 三"));
    EXPECT_EQ(FormatDayTitle(20240107), CString("2024/01/07 日"));
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket main = page->BuildRequests(NextRequestSerial(0), codes, packets);
    // A day request is 8 bytes longer than the 28-byte trend request, with the date in the first 4
    // of them, at 28.
    ASSERT_EQ(main.size(), 36u);
    EXPECT_EQ(TypeOf(main), 0x0304);
    int32_t date = 0;
    std::memcpy(&date, main.data() + 28, 4);
    EXPECT_EQ(date, 20240103);

    Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240103, 9000, {{9100, 10}, {9200, 30}}));
    EXPECT_EQ(page->m_nSlotCount, 2);
    // The stock's close is 10000, but the deviations of a past day must be measured from the close
    // before that day.
    EXPECT_EQ(page->m_nPrevClose, 9000) << "a past day's own previous close";
    EXPECT_EQ(page->m_volume[1], 20);
    EXPECT_EQ(page->m_strTitle, CString("2024/01/03 三"));
    // No real-time pushes on a past day.
    Deliver(*page, RealTimePush(a->m_code, 5, 10050, 500));
    EXPECT_EQ(page->m_nSlotCount, 2);
}

TEST_F(IntradayPageTest, AMiniPageAsksForTodaysDayTrendAndTakesTheSmallTrend) {
    auto mini = Page(a, kMini);
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket main = mini->BuildRequests(NextRequestSerial(0), codes, packets);
    ASSERT_EQ(main.size(), 36u);
    EXPECT_EQ(TypeOf(main), 0x0304);
    // A mini page sends a single packet: no holdings and no extra packets of the modes.
    EXPECT_TRUE(packets.empty());
    EXPECT_EQ(mini->m_strTitle, CString("2024/01/05 五")) << "the market's date";

    std::vector<BYTE> small = Head(0x0703, 0, a->m_code, 100 + 8 * 2, 0);
    Put32(small, 16, 10000);
    Put16(small, 96, 9000);  // far more than the packet holds
    Put32(small, 100, 10100);
    Put32(small, 104, 50);
    // A price of 0 with the total still at 50 is a minute without trade, not a fall to zero.
    Put32(small, 108, 0);
    Put32(small, 112, 50);
    Deliver(*mini, small);
    EXPECT_EQ(mini->m_nSlotCount, 2);
    EXPECT_EQ(+mini->m_priceSlots[1].price, 10100) << "no trade, no price: carried";
    EXPECT_EQ(mini->m_volume[1], 0);
}

// ---- overlays ----------------------------------------------------------------------------

TEST_F(IntradayPageTest, OverlaysAreLimitedToThreeAndRenumberedWhenOneGoes) {
    auto page = Page(a);
    // The page's own stock is refused silently, while the fourth overlay below is refused with a
    // message box. Both return null, so the recorded boxes are what tells them apart.
    EXPECT_EQ(page->AddOverlay(a, &host), nullptr) << "the page's own stock";
    EXPECT_TRUE(boxes.calls.empty());
    StockInfo* s1 = Stock(0x1101, "600001", 500);
    StockInfo* s2 = Stock(0x1101, "600002", 600);
    StockInfo* s3 = Stock(0x1101, "600003", 700);
    StockInfo* s4 = Stock(0x1101, "600004", 800);
    ASSERT_NE(page->AddOverlay(s1, &host), nullptr);
    ASSERT_NE(page->AddOverlay(s2, &host), nullptr);
    ASSERT_NE(page->AddOverlay(s3, &host), nullptr);
    EXPECT_EQ(page->AddOverlay(s4, &host), nullptr);
    EXPECT_EQ(page->OverlayCount(), 3);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("超出最大叠加支数，不能再叠加！"));
    EXPECT_EQ(boxes.calls[0].caption, CString("叠加提示"));
    // Fetched before the removal, as the overlay it belongs to is gone afterwards. The colour goes
    // with the place: the third overlay moves up to id 1 and takes it over.
    const CLineAttr* secondColor = page->FindOverlay(s2)->m_pColor;
    page->RemoveOverlays(reinterpret_cast<intptr_t>(page->FindOverlay(s2)->GetStockRecord()), 0);
    ASSERT_EQ(page->OverlayCount(), 2);
    EXPECT_EQ(page->FindOverlay(s1)->m_nOverlayId, 0);
    EXPECT_EQ(page->FindOverlay(s3)->m_nOverlayId, 1);
    EXPECT_EQ(page->FindOverlay(s3)->m_pColor, secondColor) << "the colour of the second place";

    // A pending swapped-out stock keeps one place for itself.
    page->m_pPendingOverlay = std::make_unique<StockInfo>(*s4);
    EXPECT_EQ(page->AddOverlay(s2, &host), nullptr);
    EXPECT_NE(page->AddOverlay(s4, &host), nullptr);
}

TEST_F(IntradayPageTest, AddingAnOverlayLeavesTheTenPercentAxis) {
    auto page = Page(a);
    page->SwitchScaleMode(kScaleLimit);
    EXPECT_EQ(page->m_nScaleMode, kScaleLimit);
    // The first overlay merely leaves the ten-percent axis for the page's own scale. The second,
    // added on the own scale, switches to percent so that stocks of different price levels can be
    // compared.
    page->AddOverlay(Stock(0x1101, "600001", 500), &host);
    EXPECT_EQ(page->m_nScaleMode, kScaleOwn) << "the ten-percent axis is switched off";
    page->AddOverlay(Stock(0x1101, "600002", 600), &host);
    EXPECT_EQ(page->m_nScaleMode, kScalePercent);
    // -1 removes all the overlays, where otherwise a single stock record is named. The page then
    // returns to its own scale by itself.
    page->RemoveOverlays(-1, 0);
    EXPECT_EQ(page->m_nScaleMode, kScaleOwn);
    EXPECT_EQ(page->OverlayCount(), 0);
}

TEST_F(IntradayPageTest, OverlayAnswersAreClampedAndPushesAppendMinutes) {
    auto page = Page(a);
    StockInfo* s1 = Stock(0x1101, "600001", 500);
    CDrawTOverlayTrend* overlay = page->AddOverlay(s1, &host);
    ASSERT_NE(overlay, nullptr);
    Deliver(*page, TrendAnswer(0x0302, overlay->GetKeyHandle(), s1->m_code, {{510, 10}, {520, 30}}, 500, 0, 30000));
    EXPECT_EQ(overlay->m_nFilled, 2) << "the count is clamped to the packet";
    Deliver(*page, RealTimePush(s1->m_code, 2, 530, 40));
    EXPECT_EQ(overlay->m_nFilled, 3);
    // Slots 3, 4 and 5 are filled with 530 and no volume, and slot 6 takes 540. That makes seven
    // filled minutes.
    Deliver(*page, RealTimePush(s1->m_code, 6, 540, 60));
    EXPECT_EQ(overlay->m_nFilled, 7);
    EXPECT_EQ(overlay->m_slots[4].price, 530) << "three copies of the last minute, then the new one";
    EXPECT_EQ(overlay->m_volume[4], 0);
    EXPECT_EQ(overlay->m_slots[6].price, 540);
}

// ---- time axis ---------------------------------------------------------------------------

TEST_F(IntradayPageTest, TimeGridStepsByTradingMinutes) {
    struct Case {
        int minutes;
        int step;
    } cases[] = {{240, 30}, {140, 35}, {270, 40}, {555, 90}, {1380, 230}, {225, 30}, {210, 30}, {45, 30}};
    for (const Case& c : cases) {
        // The same code is added again with another trading time in each round, so the market of
        // the round before has to go first or its minutes could be used.
        ClearMarkets();
        AddTradingMarket(0x4100, {marketfixtures::MakeCode(0x4101, "IF01", "F")}, c.minutes);
        EXPECT_EQ(CCutStockTrend::TimeGridStep(Stock(0x4101, "IF01", 1000)), c.step) << c.minutes;
    }
    // With no stock the step falls back to 30, so a figure without one can still draw a grid.
    EXPECT_EQ(CCutStockTrend::TimeGridStep(nullptr), 30);
}

// A fixed-slot figure draws its vertical grid by the grid step of its
// host's stock: 271 slots make 9 columns at 30 minutes, 7 at 40.
TEST_F(IntradayPageTest, AFixedFigureSpacesItsGridByTheHostsStock) {
    struct Case {
        int minutes;
        int columns;
    } cases[] = {{240, 9}, {270, 7}};
    for (const Case& c : cases) {
        ClearMarkets();
        AddTradingMarket(0x4100, {marketfixtures::MakeCode(0x4101, "IF01", "F")}, c.minutes);
        CStockParam request;
        request.m_code = marketfixtures::Code(0x4101, "IF01");
        // The figure is given no stock directly. It reads it from its host's page request, which
        // therefore has to be set before the axis is calculated.
        host.SetPageRequest(request);
        CDrawTechKLine figure(CRect(0, 0, 600, 200), CRect(0, 0, 0, 0), -1, 0);
        figure.SetHost(&host);
        figure.SetBarCount(271);
        // The 271 slots span 270 minutes. A step of 30 divides them into 9, while 40 gives 6.75,
        // where the part column at the end counts as one more.
        figure.RecalAxisScalePos(0);
        EXPECT_EQ(figure.m_nColumnCount, c.columns) << c.minutes;
        // Each column needs a line on both sides, so 9 columns have 10 positions.
        EXPECT_EQ(figure.m_columnX.size(), static_cast<size_t>(c.columns) + 1) << c.minutes;
    }
}

TEST_F(IntradayPageTest, SlotTimesAndTexts) {
    auto page = Page(a);
    CString text;
    EXPECT_EQ(page->GetSlotTime(-1), 0);
    // A slot before the first gives an empty text, so a caller with no bar selected shows nothing
    // instead of a made-up time.
    EXPECT_TRUE(page->GetBarTimeText(text, -1, 1).IsEmpty());
    EXPECT_EQ(page->GetBarTimeText(text, 0, 2), CString("09:30"));
    EXPECT_EQ(page->GetBarTimeText(text, 120, 2), CString("11:30"));
    // Slot 120 is the end of the morning, 11:30. The other 120 minutes are counted from the
    // afternoon's start, so slot 240 is 15:00 and the midday break takes no slots.
    EXPECT_EQ(page->GetBarTimeText(text, 240, 2), CString("15:00"));
    page->SetState(kTick);
    // Ticks aren't spaced by the minute, so the slot's number is shown in place of a time. The
    // state must be cleared again before the multi-day checks.
    EXPECT_EQ(page->GetBarTimeText(text, 0, 2), CString("0"));
    page->ClearState(kTick);
    page->OnCommand(trendcmd::kDaysBase + 1, 0);
    Deliver(*page, DayAnswer(a->m_code, page->GetKeyHandle(), 20240103, 9000, {{9100, 10}}));
    EXPECT_EQ(page->GetBarTimeText(text, 10, 1), CString("01/03-09:40")) << "an earlier day";
    // With one past day the first 241 slots belong to it. Slot 251 is therefore today's slot 10,
    // ten minutes after 09:30, and carries no date.
    EXPECT_EQ(page->GetBarTimeText(text, 241 + 10, 1), CString("09:40")) << "today";
}

}  // namespace

namespace {
// A host whose partner page and linked panes the page asks when it sends.
struct PaneHost : charttest::TestPageView {
    // Returns null unless a test sets a partner, so here the linked panes are what gets asked.
    CVqView* GetRightPanel() override { return partner; }
    // Adds no packets and just notes the serial, so the length of the list tells how often the
    // panes were asked.
    void CollectPaneRequests(int serial, RequestStockList&, RequestPacketList&) override { serials.push_back(serial); }
    CVqView* partner = nullptr;
    std::vector<int> serials;
};
}  // namespace

TEST_F(IntradayPageTest, ASendAsksTheLinkedPanesButNotWithOverlays) {
    PaneHost panes;
    auto page = std::make_unique<CCutStockTrend>(CRect(), &panes, a, kPage);
    page->OnInitialUpdate(&panes, 1);
    page->Refresh();
    ASSERT_EQ(panes.serials.size(), 1u);
    // The panes must receive the serial of the page's own group. If they drew a new one, the
    // page's answer would no longer belong to the latest request.
    EXPECT_EQ(panes.serials[0], NextRequestSerial(0)) << "the group's serial";
    page->AddOverlay(Stock(0x1101, "600001", 5000), &panes);
    page->Refresh();
    // The count is still 1 from the first Refresh, so the second one didn't reach the panes.
    EXPECT_EQ(panes.serials.size(), 1u) << "with overlays the panes are not asked";
    // Drops what the two refreshes left waiting, so that a later test in the same process doesn't
    // start with it.
    DiscardPendingRequests();
}
