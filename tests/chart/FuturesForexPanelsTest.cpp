// The futures information and position tables, the foreign-exchange quote
// and the price statistics beside a chart: layouts, fills, the answers they
// take or ignore, and the scrolling of the statistics.
#include <gtest/gtest.h>

#include "chart/panels/DrawRForexQuote.h"
#include "chart/panels/DrawRFuturesInfo.h"
#include "chart/panels/DrawRFuturesPosition.h"
#include "chart/panels/DrawRPriceStats.h"
#include "chart/panels/HistoryPrevClose.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

WORD TypeOf(const RequestPacket& p) { return LoadUnaligned<WORD>(p.data()); }

class FuturesPanelTest : public MarketPanelTest {
public:
    // BuildTable takes the stock because its type decides the rows, so the helper makes a new
    // panel for each one. SetStock follows once the table is in place.
    std::unique_ptr<CDrawRFuturesInfo> Info(const StockInfo& of) {
        auto panel = std::make_unique<CDrawRFuturesInfo>();
        panel->BuildTable(&host, &of);
        panel->SetStock(&of, 1, &host);
        return panel;
    }
    // Rows differ between the layouts, so the tests name a role and let RowOf find its place.
    // RowOf gives -1 for a role the layout lacks, so ask only for roles the stock's group has.
    std::string Role(const CDrawRFuturesInfo& panel, int role) { return Shown(panel, panel.RowOf(role)); }
    std::vector<BYTE> Quote(const StockInfo& of, const FuturesQuote& q, const HeadPart& h = {}) {
        return Push({RecordOf(of.m_code, h, FuturesBody(q))});
    }
};

TEST_F(FuturesPanelTest, TheLayoutFollowsTheContractsGroup) {
    struct Case {
        uint16_t type;
        const char* code;
        int rows, levels;
        const char* deepestSell;
    } cases[] = {
        {kFuturesType, "IF01", 36, 5, "卖⑤"},
        {kThreeLevelType, "CU01", 28, 3, "卖③"},
        {kPlainFuturesType, "GC01", 20, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StockInfo of;
        of.m_code = Code(c.type, c.code);
        auto panel = Info(of);
        EXPECT_EQ(panel->m_nDataRows, c.rows);
        // m_nDataRows counts both groups, m_nRows only one: 36 against 18. Row numbers run down
        // the left group and go on in the right one, so row 8 of IF01 sits beside row 26 and row 8
        // of CU01 beside row 22.
        EXPECT_EQ(panel->m_nRows * 2, c.rows) << "two groups of equal height";
        EXPECT_EQ(panel->LevelCount(), c.levels);
        if (c.deepestSell) {
            // A level's role is kSellPrice plus its number, and the deepest level stands highest:
            // 5 for IF01 and 3 for CU01 both land on row 8. One level deeper, 6 or 4, has no row.
            const int row = panel->RowOf(CDrawRFuturesInfo::kSellPrice + c.levels);
            EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(row)->caption, c.deepestSell);
            EXPECT_EQ(row, 8) << "the ladder starts under the outer volume";
            EXPECT_EQ(panel->RowOf(CDrawRFuturesInfo::kSellPrice + c.levels + 1), -1);
            // The volume of a level stands beside it in the right group.
            EXPECT_EQ(panel->RowOf(CDrawRFuturesInfo::kSellVolume + c.levels), row + panel->m_nRows);
        } else {
            EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(panel->RowOf(CDrawRFuturesInfo::kAsk))->caption, "卖价");
        }
    }
}

TEST_F(FuturesPanelTest, AQuoteFillsTheRowsAndLeavesTheAnswerAsItCame) {
    auto panel = Info(futures);
    FuturesQuote q;
    q.bidVolume = q.askVolume = 20;  // equal: no ratio, no difference
    q.shortClose = 0;                // no average sent
    std::vector<BYTE> push = Quote(futures, q, HeadPart{0, 7, 40, 50, 0, 0});
    // The copy is taken before feeding, so the comparison shows whether the panel wrote its
    // average into the buffer. The position panel is then fed the same buffer and would show such
    // a value in row 12.
    const std::vector<BYTE> sent = push;
    Feed(*panel, push);
    EXPECT_EQ(push, sent) << "the average is computed aside";
    // The position panel reads the same bytes as short positions closed.
    CDrawRFuturesPosition positions;
    positions.BuildTable(&host);
    positions.SetStock(&futures, 1, &host);
    Feed(positions, push);
    EXPECT_EQ(Shown(positions, 12), Empty());
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kLast), "3020");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kChange), "20");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kRate), "0.67%");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kVolume), "1200") << "divided by the lot";
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kInterestChange), "1000");
    // The four prices add up to 12050, and a quarter of that is 3012.5; the row shows no decimals
    // and loses the half.
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kAverage), "3012") << "(3000 + 3050 + 2980 + 3020) / 4";
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kRatio), Empty());
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kDifference), Empty());
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 1), "3021");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kBuyVolume + 1), "2");

    // A last price of 0 means there is none. Worked out against the reference of 3000, it would
    // show a change of -3000 and a rate of -100%.
    q.last = 0;
    Feed(*panel, Quote(futures, q));
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kChange), Empty());
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kRate), Empty());
}

// Builds the 80 bytes of one depth record: five bid pairs from 0 and five ask pairs from 40, each
// a price and then a volume of four bytes. With a base of 3000, bid 5 is 2996, ask 1 is 3001 and
// ask 5 is 3005 with a volume of 240.
std::vector<BYTE> DepthRecordBytes(int32_t base) {
    std::vector<BYTE> d(80, 0);
    for (int k = 0; k < 5; ++k) {
        StoreUnaligned<int32_t>(&d[8 * k], base - k);            // bids
        StoreUnaligned<int32_t>(&d[8 * k + 4], 100 + 10 * k);
        StoreUnaligned<int32_t>(&d[40 + 8 * k], base + 1 + k);   // asks
        StoreUnaligned<int32_t>(&d[40 + 8 * k + 4], 200 + 10 * k);
    }
    return d;
}

// Each record is the eight bytes of the stock code and 80 bytes of depth. The header gets an empty
// code and serial 0, so only the codes in the body tell whose record is whose.
std::vector<BYTE> DepthPush(std::initializer_list<std::pair<StockCode, int32_t>> records) {
    std::vector<BYTE> body;
    for (const auto& [code, base] : records) {
        const BYTE* c = reinterpret_cast<const BYTE*>(&code);
        body.insert(body.end(), c, c + 8);
        const std::vector<BYTE> d = DepthRecordBytes(base);
        body.insert(body.end(), d.begin(), d.end());
    }
    std::vector<BYTE> p = Answer(0x0A0A, 0, StockCode{}, static_cast<uint16_t>(records.size()), body);
    return p;
}

TEST_F(FuturesPanelTest, TheDepthPushFillsFromTheOwnRecordWhereverItStands) {
    auto panel = Info(futures);
    const StockCode a = Code(kFuturesType, "IF02"), b = Code(kFuturesType, "IF03");
    // The own record stands between two others: a panel that took the first or the last would show
    // 1002 or 5002 for ask 2.
    Feed(*panel, DepthPush({{a, 1000}, {futures.m_code, 3000}, {b, 5000}}));
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 2), "3002");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellVolume + 5), "240") << "the market's lot, not the body's";
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kBuyPrice + 5), "2996");
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 1), Empty()) << "level 1 only from the quote";

    // A count beyond the packet's records is no answer at all.
    std::vector<BYTE> cut = DepthPush({{futures.m_code, 4000}});
    // The count at offset 16 now claims two records where the bytes hold one. The whole packet
    // must be dropped, although its one record is complete and the panel's own; otherwise ask 2
    // would turn to 4002.
    StoreUnaligned<int32_t>(&cut[16], 2);
    Feed(*panel, cut);
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 2), "3002");

    // The reply holds one record at 28; a shorter one is ignored.
    std::vector<BYTE> reply = Answer(0x0209, 5, futures.m_code, 1, std::vector<BYTE>(8, 0));
    const std::vector<BYTE> d = DepthRecordBytes(2000);
    reply.insert(reply.end(), d.begin(), d.end());
    // The body starts at 20 and its eight zero bytes put the record at 28, which makes 108 bytes
    // in all. With 107 the old 3002 must stay; only the full reply brings 2002.
    std::vector<BYTE> shortReply(reply.begin(), reply.end() - 1);
    Feed(*panel, shortReply);
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 2), "3002");
    Feed(*panel, reply);
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 2), "2002");
}

TEST_F(FuturesPanelTest, InHistoryModeOnlyTheDayAnswersFill) {
    auto panel = Info(futures);
    panel->SetState(0x800000);
    FuturesQuote q;
    Feed(*panel, Quote(futures, q));
    Feed(*panel, DepthPush({{futures.m_code, 3000}}));
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kLast), Empty());
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kSellPrice + 2), Empty());
    std::vector<BYTE> day = Answer(0x0304, 5, futures.m_code, 0, {});
    // The day answer holds the date at 16 and the previous close at 20, ahead of a quote body that
    // starts at 24.
    day.resize(24);
    StoreUnaligned<int32_t>(&day[16], 20240104);
    StoreUnaligned<int32_t>(&day[20], 2990);
    q.last = q.high = 3100;  // the day's high is at or above its last price
    const std::vector<BYTE> body = FuturesBody(q);
    day.insert(day.end(), body.begin(), body.end());
    // The resize sets the total length, here one byte short of the 138 the panel needs. Nothing
    // may be taken from such an answer, or the row would already show 3100.
    day.resize(137, 0);
    Feed(*panel, day);
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kLast), Empty()) << "the minute index does not fit";
    day.resize(138, 0);
    Feed(*panel, day);
    EXPECT_EQ(Role(*panel, CDrawRFuturesInfo::kLast), "3100");
    // The previous close from offset 20 is kept outside the panel, so the test sets it back to 0
    // afterwards; later tests would otherwise start with 2990.
    EXPECT_EQ(GetHistoryPrevClose(), 2990);
    SetHistoryPrevClose(0);
}

TEST_F(FuturesPanelTest, TheDepthRequestJoinsOnlyForDepthMarkets) {
    StockInfo plain;
    plain.m_code = Code(kPlainFuturesType, "GC01");
    // BuildRequests returns the quote request and adds further ones to packets. The contract with
    // five levels gets a depth request there, while the one with a single level has no ladder to
    // fill and adds none.
    for (const StockInfo* of : {&futures, &plain}) {
        auto panel = Info(*of);
        RequestStockList codes;
        RequestPacketList packets;
        const RequestPacket quote = panel->BuildRequests(7, codes, packets);
        ASSERT_EQ(quote.size(), 28u);
        EXPECT_EQ(TypeOf(quote), 0x0201);
        EXPECT_TRUE(codes.empty());
        if (of == &futures) {
            ASSERT_EQ(packets.size(), 1u);
            EXPECT_EQ(TypeOf(packets[0]), 0x0209);
            EXPECT_EQ(packets[0][2], 7);
        } else {
            EXPECT_TRUE(packets.empty());
        }
    }
}

TEST_F(FuturesPanelTest, WindowStyleOneFramesTheTableAtTopAndBottom) {
    EXPECT_EQ(CDrawRFuturesInfo().TestState(0xFFFF), 0x9000u);
    SetWindowOption(1);
    EXPECT_EQ(CDrawRFuturesInfo().TestState(0xFFFF), 0x9C00u);
}

TEST_F(FuturesPanelTest, PositionsShowTheIncreaseSinceTheLastAnswer) {
    CDrawRFuturesPosition panel;
    panel.BuildTable(&host);
    panel.SetStock(&futures, 1, &host);
    FuturesQuote q;
    q.interest = q.prevInterest = 5000;
    Feed(panel, Quote(futures, q, HeadPart{0, 30, 40, 50, 0, 70}));
    // The increase is measured from the interest of the answer before, so the first answer can
    // only be remembered. The second one gives (5120 - 5000) / 10 = 12, with the lot of 10 that
    // also turns 5000 into 500.
    EXPECT_EQ(Shown(panel, 8), Empty()) << "增仓: nothing to compare with";
    EXPECT_EQ(Shown(panel, 9), Empty()) << "持仓差: equal open interest";
    EXPECT_EQ(Shown(panel, 1), "500");
    CString settlement;
    panel.GetCellText(2, settlement);
    EXPECT_STREQ(settlement.GetString(), "+3010") << "settlement against the previous";
    EXPECT_EQ(Shown(panel, 3), Empty()) << "no source for positions opened today";
    EXPECT_EQ(Shown(panel, 10), "7");
    EXPECT_EQ(Shown(panel, 12), "40") << "short positions closed";
    q.interest = 5120;
    Feed(panel, Quote(futures, q));
    EXPECT_EQ(Shown(panel, 8), "12");

    // Setting the same stock again counts as a change too: the remembered 5120 is dropped and the
    // next answer is a first one.
    panel.SetStock(&futures, 1, &host);
    Feed(panel, Quote(futures, q));
    EXPECT_EQ(Shown(panel, 8), Empty()) << "a stock change forgets the last interest";

    q.lot = 0;
    Feed(panel, Quote(futures, q));
    EXPECT_EQ(Shown(panel, 1), "5120") << "a lot of 0 divides by 1";
}

// ---- foreign exchange ----

class ForexPanelTest : public MarketPanelTest {
public:
    std::unique_ptr<CDrawRForexQuote> Panel(SHORT twoColumns = 0) {
        auto panel = std::make_unique<CDrawRForexQuote>(&host);
        panel->BuildSummaryTable(&host, twoColumns);
        panel->SetStock(&forex, 1, &host);
        return panel;
    }
    std::vector<BYTE> Rate(int32_t open, int32_t high, int32_t low, int32_t last, int32_t bid, int32_t ask) {
        return Push({RecordOf(forex.m_code, {}, ForexBody(open, high, low, last, bid, ask))});
    }
};

TEST_F(ForexPanelTest, AFullRecordFillsTheTenRowsThroughTheInheritedAnswers) {
    auto panel = Panel();
    Feed(*panel, Rate(10810, 10900, 10700, 10854, 10853, 10855));
    // The change is measured from 10800, the 1.0800 of row 6, which is not among the arguments:
    // 10854 - 10800 = 54, and 54 / 10800 = 0.50%. The range is taken against the low: 200 / 10700
    // = 1.87%, where 10800 would give 1.85%.
    const char* expected[10] = {"1.0854", "0.0054", "0.50%", "1.87%", "1.0853",
                                "1.0855", "1.0800", "1.0810", "1.0900", "1.0700"};
    for (int row = 0; row < 10; ++row) EXPECT_EQ(Shown(*panel, row), expected[row]) << row;
}

TEST_F(ForexPanelTest, MissingFieldsLeaveTheRowsOrShowTheEmptyValue) {
    struct Case {
        const char* name;
        int32_t open, high, low, last, bid, ask;
        int row;
        const char* shown;  // null: the empty value
    } cases[] = {
        {"zero bid leaves all rows", 10810, 10900, 10700, 10854, 0, 10855, 0, "1.0000"},
        {"zero low leaves all rows", 10810, 10900, 0, 10854, 10853, 10855, 0, "1.0000"},
        {"no last: no change", 10810, 10900, 10700, 0, 10853, 10855, 1, nullptr},
        {"no last: no change rate", 10810, 10900, 10700, 0, 10853, 10855, 2, nullptr},
        {"high equals low: no range", 10810, 10800, 10800, 10854, 10853, 10855, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = Panel();
        // The first record gives the rows known values. An ignored second record then leaves
        // 1.0000 in row 0, while one without a last price must replace the change and rate that
        // the first one showed.
        Feed(*panel, Rate(10000, 10000, 10000, 10000, 10000, 10000));
        Feed(*panel, Rate(c.open, c.high, c.low, c.last, c.bid, c.ask));
        EXPECT_EQ(Shown(*panel, c.row), c.shown ? std::string(c.shown) : Empty());
    }
}

TEST_F(ForexPanelTest, TheTwoColumnFlagSplitsTheRowsFiveAndFive) {
    auto one = Panel(0);
    EXPECT_EQ(one->m_nGroups, 1);
    EXPECT_EQ(one->m_nRows, 10);
    auto two = Panel(1);
    // m_nRows counts the rows of one group, so it halves to 5. Captions stay numbered through both
    // groups, which makes index 5 the top of the second.
    EXPECT_EQ(two->m_nGroups, 2);
    EXPECT_EQ(two->m_nRows, 5);
    EXPECT_STREQ(two->m_arrRowLayouts.GetAt(5)->caption, "卖出");
}

// ---- price statistics ----

class PriceStatsTest : public MarketPanelTest {
public:
    std::unique_ptr<CDrawRPriceStats> Panel() {
        auto panel = std::make_unique<CDrawRPriceStats>();
        panel->BuildTable(&host);
        panel->SetStock(&stock, 1, &host);
        panel->SetRectOnHost(CRect(0, 0, 200, 190), &host);
        return panel;
    }
    // The answer is a 20-byte header and a 60-byte body, with the stock code at 20, the reference
    // price at 28 and the prices from 52. Seven prices end exactly at byte 80, so the list must
    // not be longer. Prices left out stay 0, the value for no trades.
    std::vector<BYTE> Stats(const StockCode& code, int serial, std::initializer_list<int32_t> prices) {
        std::vector<BYTE> p = Answer(0x060A, serial, code, 1, std::vector<BYTE>(60, 0));
        std::memcpy(&p[20], &code, 8);
        StoreUnaligned<int32_t>(&p[28], 1000);
        int at = 52;
        for (int32_t v : prices) {
            StoreUnaligned<int32_t>(&p[at], v);
            at += 4;
        }
        return p;
    }
};

TEST_F(PriceStatsTest, TheSevenPricesAgainstTheReference) {
    auto panel = Panel();
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket asked = panel->BuildRequests(5, codes, packets);
    ASSERT_EQ(asked.size(), 28u);
    EXPECT_EQ(TypeOf(asked), 0x060A);
    ASSERT_EQ(codes.size(), 1u);

    Feed(*panel, Stats(stock.m_code, 5, {1000, 1010, 990, 1100, 0, 1200, 800}));
    // The raw cell text starts with a character for the direction, which Shown leaves out: a space
    // for 1000 against the reference of 1000, a plus for 1010.
    CString flat, up;
    panel->GetCellText(0, flat);
    panel->GetCellText(1, up);
    EXPECT_EQ(flat[0], ' ');
    EXPECT_EQ(up[0], '+');
    EXPECT_EQ(Shown(*panel, 3), "11.00");
    EXPECT_EQ(Shown(*panel, 4), Empty()) << "no trades in the month";

    // Another stock, another serial, or a packet cut short change nothing.
    std::vector<BYTE> cut = Stats(stock.m_code, 5, {2000});
    cut.resize(79);
    // Each packet would show 20.00 if it were taken, and each is wrong in one point only: the
    // code, the serial, or a length one byte short of 80.
    for (const auto& packet : {Stats(other, 5, {2000}), Stats(stock.m_code, 6, {2000}), cut}) {
        Feed(*panel, packet);
        EXPECT_EQ(Shown(*panel, 0), "10.00");
    }
}

// Each price stands beside its caption, in one column or in two groups.
TEST_F(PriceStatsTest, EachPriceIsDrawnRightOfItsCaption) {
    for (const bool twoGroups : {false, true}) {
        SetWindowOption(twoGroups ? 4 : 0);
        auto panel = Panel();
        panel->SetRectOnHost(CRect(0, 0, 400, 190), &host);
        Feed(*panel, Stats(stock.m_code, 5, {1000, 1010, 990, 1100, 900, 1200, 800}));
        CRecordingDC dc(400, 190);
        panel->DrawContent(&dc, 0);
        // -1 stands for text that was not drawn. A missing caption stops at the ASSERT, and a
        // missing price fails the comparison after it, because -1 lies left of a caption edge that
        // is at least 0.
        LONG captionRight = -1, valueLeft = -1;
        for (const DcRecord& call : dc.CallsOf("DrawText")) {
            CString text = call.text;
            text.Trim();
            if (text == "10天均价") captionRight = call.args[2];
            if (text == "10.00" && call.args.size() >= 4) valueLeft = call.args[0];
        }
        ASSERT_GE(captionRight, 0) << "two groups " << twoGroups;
        EXPECT_GE(valueLeft, captionRight) << "two groups " << twoGroups;
    }
    SetWindowOption(0);
}

TEST_F(PriceStatsTest, KeysAndWheelScrollTheRows) {
    SetWindowOption(4);
    auto panel = Panel();
    ASSERT_EQ(panel->m_nGroups, 2);
    EXPECT_EQ(panel->m_nRows, 4);
    EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(0)->caption, "  10天均价");
    Feed(*panel, Stats(stock.m_code, 5, {1000, 1010, 990, 1100, 900, 1200, 800}));
    EXPECT_EQ(Shown(*panel, 6), "8.00") << "the seventh value in the right group";
    EXPECT_EQ(panel->GetCellCount(), 8);
    CString eighth;
    panel->GetCellText(7, eighth);
    EXPECT_TRUE(eighth.IsEmpty());

    EXPECT_EQ(panel->OnKey(VK_UP, 1, 0, &host), 0) << "row 0 is the top";
    panel->m_ptScroll.y = 2;
    // VK_RIGHT goes to the same row of the next group by adding m_nRows: 2 + 4 = 6. From 5 the sum
    // is past the last index and wraps to 1, the same row of the left group.
    EXPECT_EQ(panel->OnKey(VK_RIGHT, 1, 0, &host), 1);
    EXPECT_EQ(panel->m_ptScroll.y, 6);
    panel->m_ptScroll.y = 5;
    panel->OnKey(VK_RIGHT, 1, 0, &host);
    EXPECT_EQ(panel->m_ptScroll.y, 1) << "9 is past the seven rows: 9 mod 4";
    panel->m_ptScroll.y = 4;
    // A wheel notch is 120, so 240 is two notches up and moves the row from 4 to 2.
    EXPECT_EQ(panel->OnMouseWheel(0, 240, 10, 10), 1);
    EXPECT_EQ(panel->m_ptScroll.y, 2);
    EXPECT_EQ(panel->OnMouseWheel(0, 240, 500, 10), 0) << "outside the panel";
}

}  // namespace
