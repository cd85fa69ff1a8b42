// The Hong Kong tables beside a chart: text quote, five levels, static data
// and extended information: their fills from real-time records and the
// statistics answer, the answers they ignore, and the extended list's
// scrolling.
#include <gtest/gtest.h>

#include "chart/framework/AnswerTests.h"
#include "chart/panels/DrawRHKExtendedInfo.h"
#include "chart/panels/DrawRHKFiveLevels.h"
#include "chart/panels/DrawRHKStaticData.h"
#include "chart/panels/DrawRHKTextQuote.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

// A packet is a vector of bytes with its type in the first two, so the type is read without
// assuming alignment.
WORD TypeOf(const RequestPacket& p) { return LoadUnaligned<WORD>(p.data()); }

class HkPanelTest : public MarketPanelTest {
public:
    // The arguments go to BuildTable, not to the constructor, so a panel that needs a constructor
    // argument has to be made by hand. The table is built before the stock is set.
    template <typename Panel, typename... Args>
    std::unique_ptr<Panel> Make(Args... args) {
        auto panel = std::make_unique<Panel>();
        panel->BuildTable(&host, args...);
        panel->SetStock(&hk, 1, &host);
        return panel;
    }
    std::vector<BYTE> Quote(const HkQuote& q, const HeadPart& h = {}) { return Push({RecordOf(hk.m_code, h, HkBody(q))}); }
    // A statistics answer 0x0609 for the code.
    std::vector<BYTE> Statistics(const StockCode& code, std::initializer_list<std::pair<int, int32_t>> fields) {
        // The offsets in fields count from the start of the whole packet, not of its 60-byte body,
        // and nothing checks them against its size. Offset 28 gets the reference price 100000
        // first, so a caller can still replace it.
        std::vector<BYTE> p = Answer(0x0609, 5, code, 1, std::vector<BYTE>(60, 0));
        StoreUnaligned<int32_t>(&p[28], 100000);
        for (const auto& [at, value] : fields) StoreUnaligned<int32_t>(&p[static_cast<size_t>(at)], value);
        return p;
    }
};

// ---- text quote ----

TEST_F(HkPanelTest, TheTextQuoteScalesVolumesAndLeavesChangesWithoutAPrice) {
    // The units change only above the limit: 1000 stays as it is and 1001 becomes 1.00K; 1000000
    // is still 1000.00K and 1000001 becomes 1.00M.
    struct Case {
        int32_t volume;
        const char* shown;
    } volumes[] = {{1000000, "1000.00K"}, {1000001, "1.00M"}, {1000, "1000"}, {1001, "1.00K"}};
    auto panel = Make<CDrawRHKTextQuote>();
    for (const Case& c : volumes) {
        HkQuote q;
        q.volume = c.volume;
        q.turnover = static_cast<float>(c.volume) * 101.0f;  // traded at about 101.000
        Feed(*panel, Quote(q));
        EXPECT_EQ(Shown(*panel, 7), c.shown) << c.volume;
    }
    EXPECT_EQ(Shown(*panel, 4), "101.000");
    // 101.000 against a previous close of 100.000: a change of 1.000, or 1.00%.
    EXPECT_EQ(Shown(*panel, 5), "1.000");
    EXPECT_EQ(Shown(*panel, 6), "1.00%");
    EXPECT_EQ(Shown(*panel, 9), Empty()) << "the body carries no trade count";

    HkQuote none;
    // Without a price the change would read as a fall of the whole previous close, so both cells
    // must stay empty.
    none.nominal = 0;
    Feed(*panel, Quote(none));
    EXPECT_EQ(Shown(*panel, 5), Empty());
    EXPECT_EQ(Shown(*panel, 6), Empty());
    hk.m_lPrevClose = 0;
    // The stock is set again so that the panel takes over the previous close of 0, against which
    // there is no change to show.
    panel->SetStock(&hk, 1, &host);
    Feed(*panel, Quote(HkQuote{}));
    EXPECT_EQ(Shown(*panel, 5), Empty());
}

TEST_F(HkPanelTest, TheTextQuoteShowsTheBodysLotAndStoresOneForZero) {
    auto panel = Make<CDrawRHKTextQuote>();
    HkQuote q;
    q.lot = 500;
    Feed(*panel, Quote(q));
    // The record's lot is also stored by code outside the panel, so it is known again right after
    // a stock change, before a new record arrives. A lot of 0 is shown as sent but stored as 1.
    EXPECT_EQ(GetHkLotSize(&hk.m_code), 500);
    panel->SetStock(&hk, 1, &host);
    EXPECT_EQ(Shown(*panel, 10), "500") << "the known lot at once";
    q.lot = 0;
    Feed(*panel, Quote(q));
    EXPECT_EQ(Shown(*panel, 10), "0");
    EXPECT_EQ(GetHkLotSize(&hk.m_code), 1);
}

TEST_F(HkPanelTest, TheWarrantLayoutShowsTheExercisePriceOfTheStaticRecord) {
    auto warrant = Make<CDrawRHKTextQuote>();
    auto panel = std::make_unique<CDrawRHKTextQuote>(0);
    panel->BuildTable(&host);
    panel->SetStock(&hk, 1, &host);
    EXPECT_STREQ(panel->m_arrRowLayouts.GetAt(14)->caption, "认股价");
    Feed(*panel, Quote(HkQuote{}));
    EXPECT_EQ(Shown(*panel, 14), Empty()) << "no static record";
    HkStatic record;
    record.code = hk.m_code;
    record.exercise = 88.5f;
    WriteHkStatic({record});
    // The static record was written after SetStock, so the exercise price must be picked up while
    // a quote is being filled in.
    Feed(*panel, Quote(HkQuote{}));
    EXPECT_EQ(Shown(*panel, 14), "88.500");
}

TEST_F(HkPanelTest, RecordsThatAreNotHongKongBodiesChangeNothing) {
    auto panel = Make<CDrawRHKTextQuote>();
    // A 0x0201 whose first record is a stock record (112-byte body).
    std::vector<BYTE> stockRecord = Record(hk.m_code, quotepanels::Quote{});
    StockCode shares = Code(kStockType, "600000");
    // Only the record's own code is changed to a stock; the answer around it still names the Hong
    // Kong code. The panel therefore has to look at the record, not just at the header.
    std::memcpy(stockRecord.data(), &shares, 8);
    Feed(*panel, Answer(0x0201, 5, hk.m_code, 1, stockRecord));
    EXPECT_EQ(Shown(*panel, 4), Empty());
    // A push whose record is cut short.
    std::vector<BYTE> cut = Quote(HkQuote{});
    // One byte is missing at the end, and the whole record must be refused instead of being shown
    // in part.
    cut.pop_back();
    Feed(*panel, cut);
    EXPECT_EQ(Shown(*panel, 4), Empty());
    // The same answer type with a Hong Kong record is accepted, so it was the record that was
    // refused above, not the type.
    Feed(*panel, Answer(0x0201, 5, hk.m_code, 1, RecordOf(hk.m_code, {}, HkBody(HkQuote{}))));
    EXPECT_EQ(Shown(*panel, 4), "101.000");
}

// ---- five levels ----

TEST_F(HkPanelTest, TheFiveLevelPanelTakesHongKongRecordsThroughTheInheritedAnswers) {
    auto panel = Make<CDrawRHKFiveLevels>();
    EXPECT_EQ(panel->TestState(0xFFFFFFFF), 0x9C00u);
    HkQuote q;
    // A day around 2.000, its turnover what its volume trades for there.
    q.open = 2000, q.high = 2020, q.low = 1980, q.nominal = 2010;
    q.turnover = 20100.0f;
    q.bid = 2010;  // 2.010: the tick above 2.000 is 0.025 for every lower level
    q.ask = 0;
    q.askVolume[0] = 0;
    q.bidVolume[0] = 1500;
    q.bidOrders[0] = 12;
    q.bidVolume[1] = 0;
    q.volume = 10001;
    Feed(*panel, Quote(q));
    for (int cell = 1; cell <= 5; ++cell) EXPECT_EQ(Shown(*panel, cell), Empty()) << "no best ask: cell " << cell;
    EXPECT_EQ(Shown(*panel, 6), "2.010");
    // The lower bids are calculated from the best one in steps of 0.025: 2.010, 1.985, 1.960,
    // 1.935, 1.910. Without a best ask there is nothing to start from, so the five ask cells stay
    // empty.
    EXPECT_EQ(Shown(*panel, 7), "1.985");
    EXPECT_EQ(Shown(*panel, 8), "1.960");
    EXPECT_EQ(Shown(*panel, 10), "1.910");
    // 10001 is above ten thousand and is shown in units of 万; exactly 10000, below, is still
    // written out.
    EXPECT_EQ(Shown(*panel, 14), "1.00万");
    // The second column starts 17 cells further on, so this is the quantity beside the best bid of
    // cell 6, with the orders padded to three places.
    EXPECT_EQ(Shown(*panel, 17 + 6), "1500( 12)");
    q.volume = 10000;
    // With 1500 on both sides the difference and its ratio are 0, and both are shown as empty
    // cells rather than as zeros.
    q.askVolume[0] = 1500;  // equal sums
    Feed(*panel, Quote(q));
    EXPECT_EQ(Shown(*panel, 14), "10000");
    EXPECT_EQ(Shown(*panel, 0), Empty()) << "委比";
    EXPECT_EQ(Shown(*panel, 17), Empty()) << "委差";
}

// ---- static data ----

TEST_F(HkPanelTest, StaticDataAsksForTheStatisticsAndColoursThemAgainstTheReference) {
    auto panel = Make<CDrawRHKStaticData>();
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket asked = panel->BuildRequests(5, codes, packets);
    ASSERT_EQ(asked.size(), 28u);
    EXPECT_EQ(TypeOf(asked), 0x0609);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_TRUE(IsSameStockCode(&codes[0]->m_code, &hk.m_code));

    // The type is right but the code is not the panel's, so the answer must leave the cells alone.
    Feed(*panel, Statistics(Code(kHkType, "00005"), {{52, 100000}}));
    EXPECT_EQ(Shown(*panel, 5), Empty()) << "another stock's statistics";
    // Offset 52 equals the reference of 100000 and offset 56 lies above it, which gives the signs
    // ' ' and '+' in front of the cell texts. Volume per trade is 9000 / 3 = 3000.
    Feed(*panel, Statistics(hk.m_code, {{20, 9000}, {24, 0}, {32, 3}, {52, 100000}, {56, 120000}, {76, 12345}}));
    CString flat, up;
    panel->GetCellText(5, flat);
    panel->GetCellText(6, up);
    EXPECT_EQ(flat[0], ' ');
    EXPECT_EQ(up[0], '+');
    EXPECT_EQ(Shown(*panel, 1), "12.345");
    EXPECT_EQ(Shown(*panel, 4), "3000") << "volume per trade";
}

TEST_F(HkPanelTest, StaticDataAmplitudeWithEqualOrZeroLows) {
    auto panel = Make<CDrawRHKStaticData>();
    HkQuote q;
    q.open = q.high = q.low = q.nominal = 100000;
    Feed(*panel, Quote(q));
    EXPECT_EQ(Shown(*panel, 0), Empty());
    EXPECT_EQ(Shown(*panel, 4), Empty()) << "no trade count yet";
    // The range is then 100000 - 0, divided by 1 and taken as a percentage: 100000 * 100 =
    // 10000000.
    q.low = 0;  // not sent
    Feed(*panel, Quote(q));
    EXPECT_EQ(Shown(*panel, 0), "10000000.000") << "a low of 0 divides by 1";
}

// ---- extended information ----

TEST_F(HkPanelTest, ExtendedInformationFromStatisticsAndRecords) {
    auto panel = Make<CDrawRHKExtendedInfo>(0);
    // The minutes at offset 16 are 0, so the volume of 6000 at offset 20 is divided by 1 and shown
    // unchanged.
    Feed(*panel, Statistics(hk.m_code, {{16, 0}, {20, 6000}, {32, 0}, {48, 100000}}));
    EXPECT_EQ(Shown(*panel, 5), Empty()) << "a warrant without a static record";
    EXPECT_EQ(Shown(*panel, 10), "6000") << "0 minutes divide by 1";
    EXPECT_EQ(Shown(*panel, 14), "100.000");
    EXPECT_EQ(Shown(*panel, 9), Empty());
    HkQuote q;
    Feed(*panel, Quote(q, HeadPart{10}));
    EXPECT_EQ(Shown(*panel, 10), "500000");
    EXPECT_EQ(Shown(*panel, 12), Empty()) << "no trade count: no per-trade value";
}

TEST_F(HkPanelTest, ExtendedInformationScrollsByWheelAndKeys) {
    SetWindowOption(0x80);
    auto panel = Make<CDrawRHKExtendedInfo>(1);
    panel->SetRectOnHost(CRect(0, 0, 200, 400), &host);
    // The scroll positions below depend on these two numbers, so another layout stops the test
    // here.
    ASSERT_EQ(panel->m_nGroups, 2);
    ASSERT_EQ(panel->m_nRows, 11);
    Feed(*panel, Statistics(hk.m_code, {}));
    panel->m_ptScroll.y = 5;
    // A wheel notch is 120, so 60 moves nothing, yet the event still counts as handled; 240 is two
    // notches and moves up from 5 to 3.
    EXPECT_EQ(panel->OnMouseWheel(0, 60, 10, 10), 1);
    EXPECT_EQ(panel->m_ptScroll.y, 5) << "less than a notch";
    panel->OnMouseWheel(0, 240, 10, 10);
    EXPECT_EQ(panel->m_ptScroll.y, 3);
    // Right goes on by one table height of 11 rows: 15 + 11 = 26, which is past the end and wraps
    // to 26 mod 11 = 4.
    panel->m_ptScroll.y = 15;
    EXPECT_EQ(panel->OnKey(VK_RIGHT, 1, 0, &host), 1);
    EXPECT_EQ(panel->m_ptScroll.y, 4) << "26 is past the data: 26 mod 11";
}

}  // namespace
