// The interval statistics: the sums over a day's trades and over K-line
// bars, the trading-day clock of other markets, and the window in both
// forms (its tick request and answers, the big-order list, the bar form
// opened from a K-line page with its date pickers).
#include "dialogs/tools/AreaStatisticsDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/tools/IntervalStatistics.h"
#include "dialogs/tools/IntervalStatisticsOpener.h"
#include "comm/RequestSending.h"
#include "platform/GuiTask.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/KLinePageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

TickRecord Tick(int16_t index, int32_t price, uint32_t volume, int32_t bid, int32_t ask) {
    TickRecord t;
    // The time is a minute index of the trading day, not a clock time, and the volume is the day's
    // running total in shares, so a single trade is the difference between two neighbouring
    // records.
    t.time = index;
    t.price = price;
    t.volume = volume;
    t.bid = bid;
    t.ask = ask;
    return t;
}

// Minute indexes of the A-share day: 570 + i before noon, 659 + i after.
int16_t At(int hhmm) {
    // For example 1000 is minute 600 and gives index 30. 11:30 gives 120 and 13:00 gives 121, so
    // the midday break takes up no indexes.
    const int minute = hhmm / 100 * 60 + hhmm % 100;
    return static_cast<int16_t>(minute <= 691 ? minute - 570 : minute - 659);
}

TickStatisticsInput Input(int start = 0, int end = 0) {
    TickStatisticsInput in;
    // Prices are in thousandths, so 10030 reads 10.03, and 100 shares make a lot. The threshold is
    // in lots, and a trade of exactly 400 counts as big. A start and end of 0 mean no span, which
    // selects the whole day.
    in.priceUnit = 1000;
    in.lotSize = 100;
    in.threshold = 400;
    in.startTime = start;
    in.endTime = end;
    in.openClock = 930;
    in.closeClock = 1500;
    in.tradingMinutes = 240;
    in.month = 3;
    in.day = 8;
    return in;
}

// Five trades in lots: big 主买 800, small 主买 300 + 300, big 主卖 400, small
// 主卖 200 (a trade at the bid is 主买, at the ask 主卖), cumulative shares.
std::vector<TickRecord> FiveTrades() {
    // The running totals differ by 80000, 30000, 30000, 40000 and 20000 shares, which at 100 a lot
    // gives the sizes above. The first three prices equal their bid and the last two their ask.
    return {Tick(At(1000), 10000, 80000, 10000, 10010), Tick(At(1001), 10010, 110000, 10010, 10020),
            Tick(At(1002), 10020, 140000, 10020, 10030), Tick(At(1003), 10030, 180000, 10020, 10030),
            Tick(At(1004), 10000, 200000, 9990, 10000)};
}

// Positions in the result's value list; 0 and 1 are the start and end of the span. The window's
// value fields follow the same order, so IDC_FIRST_VALUE + 16 shows the big buys.
constexpr int kMinutes = 2, kFirst = 3, kHigh = 4, kLow = 5, kLast = 6, kAverage = 7, kPerTrade = 8, kChange = 9,
              kInner = 11, kOuter = 12, kTrades = 13, kTotal = 14, kBig = 15, kBigBuy = 16, kBigSell = 17;

TEST(TickStatisticsTest, TradesSplitByDirectionSizeAndShare) {
    const TickStatisticsResult r = ComputeTickStatistics(FiveTrades(), Input());
    ASSERT_TRUE(r.any);
    EXPECT_EQ(r.values[0], CString("03/08 09:30")) << "without a span: the day's open";
    // Both ends count: 09:30 to 15:00 is 330 minutes, plus 1, less the 90 of the midday break,
    // which makes 241.
    EXPECT_EQ(r.values[kMinutes], CString("241个"));
    EXPECT_EQ(r.values[kFirst], CString("10.00"));
    EXPECT_EQ(r.values[kHigh], CString("10.03"));
    EXPECT_EQ(r.values[kLow], CString("10.00"));
    EXPECT_EQ(r.values[kLast], CString("10.00"));
    // 2000 lots over 5 trades. The change below it compares the last price with the first, and
    // both are 10.00.
    EXPECT_EQ(r.values[kPerTrade], CString("400"));
    EXPECT_EQ(r.values[kChange], CString("0.00(0.00%)"));
    EXPECT_EQ(r.values[kInner], CString("1400")) << "trades at the bid";
    EXPECT_EQ(r.values[kOuter], CString("600")) << "trades at the ask";
    EXPECT_EQ(r.values[kTrades], CString("5"));
    EXPECT_EQ(r.values[kTotal], CString("2000"));
    EXPECT_EQ(r.values[kBig], CString("1200[2个]"));
    EXPECT_EQ(r.values[kBigBuy], CString("800[1个]"));
    EXPECT_EQ(r.values[kBigSell], CString("400[1个]"));
    // Shares of the 2000 lots in the order big buys 800, small buys 600, big sells 400 and small
    // sells 200. These four already make up 100, so the fifth entry is 0.
    EXPECT_EQ(std::vector<int>(r.percents, r.percents + 5), (std::vector<int>{40, 30, 20, 10, 0}));
    ASSERT_EQ(r.bigOrders.size(), 2u);
    EXPECT_STREQ(r.bigOrders[0].m_szDirection, "主买");
    EXPECT_EQ(r.bigOrders[0].m_nVolume, 800);
    EXPECT_STREQ(r.bigOrders[0].m_szDate, "03/08");
    EXPECT_STREQ(r.bigOrders[0].m_szTime, " 10:00");
    EXPECT_STREQ(r.bigOrders[1].m_szDirection, "主卖");
    EXPECT_STREQ(r.bigOrders[1].m_szTime, " 10:03");
}

TEST(TickStatisticsTest, TheSpanTakesItsOwnTradesWithTheirOwnVolumes) {
    // Two trades before the span; the first inside counts only its own 150
    // shares, which are 1 lot.
    const std::vector<TickRecord> ticks{Tick(At(959), 10000, 50000, 10000, 10010),
                                        Tick(At(1000), 10000, 60000, 10000, 10010),
                                        Tick(At(1001), 10100, 60150, 10090, 10100)};
    const TickStatisticsResult r = ComputeTickStatistics(ticks, Input(1001, 1030));
    ASSERT_TRUE(r.any);
    EXPECT_EQ(r.values[0], CString("03/08 10:01"));
    EXPECT_EQ(r.values[1], CString("03/08 10:30"));
    EXPECT_EQ(r.values[kMinutes], CString("30个"));
    // The base is the running total of the last trade before the span: 60150 - 60000 = 150 shares,
    // cut to 1 lot and not rounded up. Without that base the trade would count as 601 lots, so
    // earlier ticks must be passed in even though they lie outside the span.
    EXPECT_EQ(r.values[kTotal], CString("1"));
    EXPECT_EQ(r.values[kTrades], CString("1"));
    EXPECT_EQ(r.values[kOuter], CString("1"));
    EXPECT_FALSE(ComputeTickStatistics(ticks, Input(1400, 1430)).any) << "no trade in the span";
}

TEST(TickStatisticsTest, MinutesOfTheAShareDayAndOfOtherSessions) {
    const TradingDayClock aShares;
    // Sessions are pairs of start and end minutes of the day, closed by a pair of -1. The count of
    // 3 passed to the clock includes that closing pair.
    const int16_t hk[][2] = {{570, 720}, {780, 960}, {-1, -1}};
    const TradingDayClock longMorning(0x2101, hk, 3);
    const int16_t ashareTable[][2] = {{570, 690}, {780, 900}, {-1, -1}};
    EXPECT_TRUE(TradingDayClock(0x1101, ashareTable, 3).IsAShareDay());
    EXPECT_FALSE(longMorning.IsAShareDay());
    struct Case {
        const TradingDayClock* clock;
        int a, b, minutes;
    } cases[] = {
        {&aShares, 660, 810, 61},      // 11:00-13:30 leaves out the midday break
        {&aShares, 600, 630, 31},      // within the morning
        {&aShares, 800, 900, 101},     // within the afternoon
        {&longMorning, 690, 720, 31},  // 11:30-12:00 still trades
        {&longMorning, 700, 790, 32},  // 11:40-12:00 and 13:00-13:10
    };
    // The two kinds of day treat the break differently. For A-shares 660 to 810 is 150 + 1 - 90 =
    // 61. The other clock counts both ends of each session: 700 to 720 gives 21 and 780 to 790
    // gives 11, together 32.
    for (const Case& c : cases) EXPECT_EQ(c.clock->MinutesBetween(c.a, c.b), c.minutes) << c.a << "-" << c.b;
    EXPECT_EQ(aShares.MinuteOfDay(0), 570);
    // Index 130 lies past the A-share morning, so the break is added: 130 + 659 = 789, or 13:09.
    // With the longer morning the same index is still before noon.
    EXPECT_EQ(aShares.MinuteOfDay(130), 789);
    EXPECT_EQ(longMorning.MinuteOfDay(130), 700) << "11:40";
    // Index 150 is 12:00, the end of this morning. The next index skips the 60 minutes of the
    // break: 570 + 151 + 60 = 781, so 13:01 and not 13:00 follows noon.
    EXPECT_EQ(longMorning.MinuteOfDay(151), 781);
}

// The value is first multiplied by the unit, and an amount is taken in thousands as well: 12000 as
// an amount is 12000000, shown as 1200.00万. Plain quantities below 万 have no decimals, while
// amounts keep two.
TEST(ScaledQuantityTest, UnitsByMagnitude) {
    struct Case {
        float value;
        int unit;
        bool amount;
        const char* text;
        double result;
    } cases[] = {
        {123456, 1, false, "12.35万", 123500},
        {150, 1, false, "150", 150},
        {6000000, 1000, false, "60.00亿", 6000000000.0},
        {5, 1000, false, "5000", 5000},
        {250000000, 1, false, "2.50亿", 250000000.0},
        {12000, 1, true, "1200.00万", 12000000},
        {500000, 1, true, "5.00亿", 500000000.0},
        {200000000, 1, true, "2.00千亿", 200000000000.0},
        {5, 1, true, "5000.00", 5000},
    };
    for (const Case& c : cases) {
        CString text;
        // The returned number is that of the shown text, not of the input: 123456 is shown as
        // 12.35万 and comes back as 123500.
        EXPECT_DOUBLE_EQ(FormatScaledQuantity(text, c.value, c.unit, c.amount), c.result) << c.text;
        EXPECT_EQ(text, CString(c.text));
    }
}

BarRecord Bar(uint32_t date, int32_t open, int32_t high, int32_t low, int32_t close, uint32_t volume = 1000,
              int32_t amount = 10000) {
    // Braces zero the fields that are not set below, so a test never depends on leftover memory.
    // Dates are written as year, month and day in one number.
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = open;
    b.m_nHigh = high;
    b.m_nLow = low;
    b.m_nClose = close;
    b.m_dwVolume = volume;
    b.m_nAmount = amount;
    return b;
}

std::vector<BarRecord> ThreeBars(uint32_t volume = 1000) {
    // Three rising days. The first open is 10000, the highest high 11300, the lowest low 9900 and
    // the last close 11200, each taken from a place a wrong range would miss. The volume applies
    // to each bar.
    return {Bar(20240102, 10000, 10600, 9900, 10400, volume), Bar(20240103, 10500, 11000, 10400, 10900, volume),
            Bar(20240104, 11000, 11300, 10800, 11200, volume)};
}

TEST(BarStatisticsTest, PricesChangeAndCount) {
    const std::vector<BarRecord> bars = ThreeBars();
    BarStatisticsInput in;
    in.priceUnit = 1000;
    // The range runs from the first index up to, but not including, the end index, so 0 and 3 take
    // in all three bars.
    const BarStatisticsResult r = ComputeBarStatistics(bars.data(), 3, 0, 3, in);
    ASSERT_TRUE(r.any);
    const std::vector<std::string> expected{"10.00", "11.30", "9.90", "11.20"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(r.values[i].GetString()), expected[static_cast<size_t>(i)]);
    // Last close less first open is 1.20, which is 12.00% of 10.00. The next value is the spread
    // from low to high, 1.40, taken as a share of the low: 1.40 / 9.90 = 14.14%.
    EXPECT_EQ(r.values[7], CString("1.20(12.00%)"));
    EXPECT_EQ(r.values[8], CString("1.40(14.14%)"));
    EXPECT_EQ(r.barCount, CString("3个"));
    EXPECT_EQ(r.values[9], CString("")) << "no finance record: no turnover";
    // A negative first index, an end past the three bars and two empty ranges each give no result,
    // so callers must test any before they read the values.
    for (auto [first, end] : {std::pair{-1, 2}, {0, 4}, {0, 0}, {2, 2}})
        EXPECT_FALSE(ComputeBarStatistics(bars.data(), 3, first, end, in).any) << first << "," << end;
}

TEST(BarStatisticsTest, SumsBeyondThirtyTwoBitsAreShownInThousands) {
    // Three times 2000000000 is 6000000000, more than an unsigned 32-bit number can hold, so a sum
    // kept in that width would wrap and show a much smaller volume.
    const std::vector<BarRecord> bars = ThreeBars(2000000000u);
    BarStatisticsInput in;
    in.priceUnit = 1000;
    const BarStatisticsResult r = ComputeBarStatistics(bars.data(), 3, 0, 3, in);
    EXPECT_EQ(r.values[4], CString("60.00亿"));
    std::vector<BarRecord> rich = ThreeBars();
    // Amounts are in thousands: the sum of 6000000000 stands for 6000000000000, which is 60.00千亿.
    for (BarRecord& b : rich) b.m_nAmount = 2000000000;
    EXPECT_EQ(ComputeBarStatistics(rich.data(), 3, 0, 3, in).values[5], CString("60.00千亿"))
        << "an amount sum past the signed range is summed, not wrapped";
}

TEST(BarStatisticsTest, AnIndexLeavesAveragePriceAndTurnoverEmpty) {
    const std::vector<BarRecord> bars = ThreeBars();
    BarStatisticsInput in;
    in.priceUnit = 1000;
    in.hasFinance = true;
    in.circulatingShares = 1000000;
    // The turnover is checked to be filled first, with the same finance data. The empty text
    // further down is then due to the index flag alone, and prices are still given for an index.
    EXPECT_NE(ComputeBarStatistics(bars.data(), 3, 0, 3, in).values[9], CString(""));
    in.indexLike = true;
    const BarStatisticsResult r = ComputeBarStatistics(bars.data(), 3, 0, 3, in);
    EXPECT_EQ(r.values[6], CString(""));
    EXPECT_EQ(r.values[9], CString(""));
    EXPECT_EQ(r.values[0], CString("10.00"));
}

// ---- the window -------------------------------------------------------------

class AreaStatisticsDlgTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        // Prices of 600000 in thousandths of a yuan, as the Shanghai market keeps them.
        MarketKindInfo kind = marketfixtures::MakeKind("A股", 0x1101, 0, 1);
        kind.m_nPriceExponent = 3;
        marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, {kind},
                                                           {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")}),
                              1);
        // Requests are recorded here instead of reaching a server. The bytes are copied, so the
        // tests can read them after the call has returned, and each class is stored at the same
        // position as its request.
        SetServerRequestRecorder([this](const void* data, int length, int, int serverClass) {
            sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
            classes.push_back(serverClass);
            return 1;
        });
        // The stock can be looked up only after the section that contains its code has been
        // applied.
        stock = StockOf("600000");
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it is removed before anything is torn
        // down. A dialog still in the slot is destroyed while the fixture's base, with the window
        // it was opened on, is still set up.
        SetServerRequestRecorder(nullptr);
        if (slot) static_cast<CAreaStatisticsDlg*>(slot)->DestroyWindow();
        KLinePageFixture::TearDown();
    }
    // A complete answer as the frame hands it on.
    static std::vector<BYTE> Answer(WORD type, uint32_t key, const std::vector<TickRecord>& ticks) {
        // The head is 20 bytes: type at 0, request key at 4 and the number of ticks at 16. The
        // records follow directly, each kTickRecordSize bytes long as WriteTick lays them out.
        std::vector<BYTE> bytes(20, 0);
        std::memcpy(bytes.data(), &type, 2);
        std::memcpy(bytes.data() + 4, &key, 4);
        const int32_t n = static_cast<int32_t>(ticks.size());
        std::memcpy(bytes.data() + 16, &n, 4);
        for (const TickRecord& t : ticks) {
            BYTE at[kTickRecordSize];
            WriteTick(at, t);
            bytes.insert(bytes.end(), at, at + kTickRecordSize);
        }
        return bytes;
    }
    static CommNotify Notify(const std::vector<BYTE>& bytes, DWORD state = kCommDataComplete) {
        CommNotify n;
        n.m_dwEvent = kCommEventData;
        n.m_state = state;
        // The record only points into the bytes, so the vector must stay alive and unchanged until
        // the answer has been handled.
        n.m_pData = bytes.data();
        n.m_dwTotal = n.m_dwReceived = static_cast<DWORD>(bytes.size());
        return n;
    }
    CAreaStatisticsDlg* OpenTicks(int start, int end) {
        // The dialog enters its own address in the slot, where TearDown finds it. Start and end
        // are clock times such as 1000 for 10:00, and the tick request has gone out by the time
        // this returns.
        auto* dialog = new CAreaStatisticsDlg(&stock, &slot, &host.window);
        IntervalRecord record;
        record.m_nStartTime = start;
        record.m_nEndTime = end;
        dialog->SetInterval(record);
        return dialog;
    }
    void* slot = nullptr;
    std::vector<std::string> sent;
    std::vector<int> classes;
};

TEST_F(AreaStatisticsDlgTest, AsksForTheDayTicksAndTakesOnlyItsOwnCompleteAnswers) {
    CAreaStatisticsDlg* dialog = OpenTicks(1000, 1010);
    ASSERT_EQ(slot, dialog);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& request = sent[0];
    ASSERT_EQ(request.size(), 36u);
    EXPECT_EQ(classes[0], 1);
    uint16_t type = 0, all = 0, none = 0;
    uint32_t key = 0;
    std::memcpy(&type, request.data(), 2);
    std::memcpy(&key, request.data() + 4, 4);
    std::memcpy(&all, request.data() + 16, 2);
    std::memcpy(&none, request.data() + 28, 2);
    EXPECT_EQ(type, 0x0601);
    // The key ties an answer to the window that asked; the answers built below succeed or fail by
    // it. The stock's code appears twice in the request, at 8 and at 20.
    EXPECT_EQ(key, dialog->RequestKey());
    EXPECT_EQ(all, 0xFFF0);
    EXPECT_EQ(none, 0xFFFF);
    EXPECT_EQ(std::memcmp(request.data() + 8, &stock.m_code, 8), 0);
    EXPECT_EQ(std::memcmp(request.data() + 20, &stock.m_code, 8), 0);

    const std::vector<TickRecord> ticks = FiveTrades();
    // Each of the first two differs from the right answer in one point, the key or the type, so
    // each refusal has a single cause.
    const std::vector<BYTE> other = Answer(0x0601, key + 1, ticks), wrongType = Answer(0x0603, key, ticks),
                            own = Answer(0x0601, key, ticks);
    CommNotify partial = Notify(own, 8);
    CommNotify foreign = Notify(other), typed = Notify(wrongType);
    EXPECT_EQ(dialog->TakeAnswer(&foreign), 0);
    EXPECT_EQ(dialog->TakeAnswer(&typed), 0);
    EXPECT_EQ(dialog->TakeAnswer(&partial), 0);
    // A count past what has arrived: the answer is refused whole.
    CommNotify cut = Notify(own);
    cut.m_dwReceived = static_cast<DWORD>(own.size() - 10);
    EXPECT_EQ(dialog->TakeAnswer(&cut), 0);
    EXPECT_TRUE(dialog->Ticks().empty());
    CommNotify good = Notify(own);
    // The good answer goes in as a window message, the way the frame delivers it, which also
    // checks that the window passes it to TakeAnswer and returns its result of 1.
    EXPECT_EQ(dialog->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&good)), 1);
    EXPECT_EQ(dialog->Ticks().size(), 5u);
    // An empty list leaves the ticks as they were.
    const std::vector<BYTE> empty = Answer(0x0601, key, {});
    CommNotify none0 = Notify(empty);
    EXPECT_EQ(dialog->TakeAnswer(&none0), 0);
    EXPECT_EQ(dialog->Ticks().size(), 5u);
}

TEST_F(AreaStatisticsDlgTest, TheThresholdRefillsTheBigOrderList) {
    CAreaStatisticsDlg* dialog = OpenTicks(1000, 1010);
    const std::vector<BYTE> own = Answer(0x0601, dialog->RequestKey(), FiveTrades());
    CommNotify good = Notify(own);
    ASSERT_EQ(dialog->TakeAnswer(&good), 1);
    dialog->MoveWindow(0, 0, 480, 520);
    ASSERT_TRUE(RenderWindowToPng(dialog, (testsupport::MakeScratchDir("interval") + "interval-ticks.png").c_str()));
    EXPECT_EQ(dialog->ValueText(CAreaStatisticsDlg::IDC_FIRST_VALUE + 2), CString("11个"));
    EXPECT_EQ(dialog->ValueText(CAreaStatisticsDlg::IDC_FIRST_VALUE + 16), CString("800[1个]"));
    auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CAreaStatisticsDlg::IDC_BIG_ORDERS));
    ASSERT_NE(list, nullptr);
    // Of the five trades, 800, 300, 300, 400 and 200 lots, one reaches 500. At 300 there are four,
    // since a trade equal to the threshold counts, and only the one of 200 is left out.
    EXPECT_EQ(list->GetItemCount(), 1) << "the default threshold of 500 lots: one big trade";
    EXPECT_EQ(list->GetItemText(0, 2), CString("800"));
    dialog->SetDlgItemText(CAreaStatisticsDlg::IDC_THRESHOLD, "300");
    // The typed text takes effect when it is applied. The list is then filled again in the order
    // of the trades, so row 3 is the one of 10:03.
    dialog->OnApplyThreshold();
    EXPECT_EQ(dialog->Threshold(), 300);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(1, 0), CString("主买"));
    EXPECT_EQ(list->GetItemText(3, 4), CString(" 10:03"));
    // Catches the message box that the bad text brings up, so the test can count it.
    MessageBoxRecorder boxes;
    dialog->SetDlgItemText(CAreaStatisticsDlg::IDC_THRESHOLD, "abc");
    dialog->OnApplyThreshold();
    EXPECT_EQ(dialog->Threshold(), 300) << "a text that is no number keeps the threshold";
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(AreaStatisticsDlgTest, TheBarFormOpensFromTheKLinePageOverItsMarkedBars) {
    MakePage();
    std::vector<BarRecord> bars = ThreeBars();
    page->MergeBars(*page->m_pMainBuffer, bars.data(), 3, &host);
    const std::string shot = testsupport::MakeScratchDir("interval") + "interval-bars.png";
    std::vector<CString> values;
    int32_t startPicked = 0, endPicked = 0;
    // Opening the bar form blocks until the dialog ends, so the checks on it are posted beforehand
    // and run while it is open. The task may use this test's locals by reference because they
    // outlive that call.
    guitask::Post([&] {
        CAreaStatisticsDlg* dialog = CAreaStatisticsDlg::Running();
        ASSERT_NE(dialog, nullptr);
        RenderWindowToPng(dialog, shot.c_str());
        // Ten value fields, then the bar count as an eleventh entry, which is why the count is
        // found at index 10 below.
        for (UINT id = CAreaStatisticsDlg::IDC_FIRST_VALUE; id < CAreaStatisticsDlg::IDC_FIRST_VALUE + 10; ++id)
            values.push_back(dialog->ValueText(id));
        values.push_back(dialog->ValueText(CAreaStatisticsDlg::IDC_BAR_COUNT));
        // A start after the end goes back to the end; an end past the last
        // bar back to the last bar's day.
        auto* start = static_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CAreaStatisticsDlg::IDC_START_PICKER));
        auto* end = static_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CAreaStatisticsDlg::IDC_END_PICKER));
        start->SetTime(CTime(2024, 2, 1, 0, 0, 0));
        dialog->OnStartDateChange();
        end->SetTime(CTime(2024, 3, 1, 0, 0, 0));
        dialog->OnEndDateChange();
        CTime s, e;
        start->GetTime(s);
        end->GetTime(e);
        startPicked = s.GetYear() * 10000 + s.GetMonth() * 100 + s.GetDay();
        endPicked = e.GetYear() * 10000 + e.GetMonth() * 100 + e.GetDay();
        // Without this the dialog would stay open and the call that opened it would not return.
        dialog->EndDialog(IDCANCEL);
    });
    ASSERT_EQ(OpenIntervalStatistics(page.get(), 30065, &host.window), 1);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_EQ(values[0], CString("10.00"));
    EXPECT_EQ(values[1], CString("11.30"));
    EXPECT_EQ(values[2], CString("9.90"));
    EXPECT_EQ(values[3], CString("11.20"));
    EXPECT_EQ(values[7], CString("1.20(12.00%)"));
    EXPECT_EQ(values[8], CString("1.40(14.14%)"));
    EXPECT_EQ(values[10], CString("3个"));
    EXPECT_EQ(startPicked, 20240104);
    EXPECT_EQ(endPicked, 20240104);
}

// Without a page there are no bars to work on, so the opener returns 0, where a completed bar form
// returns 1.
TEST_F(AreaStatisticsDlgTest, NoChartNoWindow) { EXPECT_EQ(OpenIntervalStatistics(nullptr, 28716, &host.window), 0); }

}  // namespace
