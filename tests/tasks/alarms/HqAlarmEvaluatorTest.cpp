#include "AlarmFixture.h"

using namespace alarmtest;

namespace {

class HqAlarmEvaluatorTest : public AlarmFixture {
protected:
    void SetUp() override {
        AlarmFixture::SetUp();
        store = std::make_unique<CHqAlarmStore>();
        // Made from the previous close 10.000: bounds 10.5 and 9.5, marks 10000.
        store->AddCondition(HqAlarmCondition::FromPrice(Code("600000"), 10.0, 0.05, -1));
    }
    void TearDown() override {
        store.reset();
        AlarmFixture::TearDown();
    }
    // The reason of one record with only these kinds enabled, "" for none.
    CString Reason(int mask, const Record& record) {
        store->SetKindMask(mask);
        HqAlarmHit hit;
        return store->Evaluate(record.Bytes().data(), record.BodySize(), &hit) ? hit.m_strReason : CString();
    }

    std::unique_ptr<CHqAlarmStore> store;
};

}  // namespace

TEST_F(HqAlarmEvaluatorTest, BigTradeAboveTheUpperBoundFiresInTheFixedOrder) {
    const Record record = Record(Code("600000")).Trading(10600).Trade(100'000).Minute(100);
    store->SetKindMask(AlarmBigTradeMove | AlarmBigTradeAmount | AlarmBigTradeShare);
    HqAlarmHit hit;
    ASSERT_EQ(store->Evaluate(record.Bytes().data(), record.BodySize(), &hit), 1);
    EXPECT_EQ(hit.m_strReason, "冲破上破价预警|大笔限值预警|大笔份额预警|单笔升跌预警");
    EXPECT_DOUBLE_EQ(hit.m_dPrice, 10.6);
    EXPECT_EQ(hit.m_lHands, 1000);
    EXPECT_EQ(hit.m_lTime, 1110) << "minute 100 from 09:30";
    EXPECT_EQ(store->GetCondition(0)->m_lLastVolume, 5'000'000);
}

TEST_F(HqAlarmEvaluatorTest, KindsAloneOnTheirEdges) {
    struct Case {
        const char* name;
        int mask;
        Record record;
        const char* reason;
    };
    const StockCode code = Code("600000");
    const Case cases[] = {
        {"halt wins over the bounds", AlarmHalt, Record(code).Trade(100), "停板预警"},
        {"5.0 % up is not above 5", AlarmRise, Record(code).Trading(10500), ""},
        {"5.1 % up", AlarmRise, Record(code).Trading(10510), "冲破上破价预警|涨幅预警"},
        {"below the lower bound and falling", AlarmFall, Record(code).Trading(9400), "冲破下破价预警|跌幅预警"},
        {"zero hands fire no big trade", AlarmBigTradeAmount | AlarmBigTradeShare | AlarmBigTradeMove,
         Record(code).Trading(10000), ""},
        {"30,000 hands at 100.000 is 30,000 万元", AlarmBigTradeAmount,
         Record(code).Open(99000).Low(99000).Last(100000).Total(50'000'000).Amount(1e9f).Trade(3'000'000),
         "冲破上破价预警|大笔限值预警"},
        {"no order book gives ratio 0", AlarmOrderRatio, Record(code).Trading(10000), ""},
        {"bids outweigh asks", AlarmOrderRatio | AlarmOrderDifference,
         Record(code).Trading(10000).Bid(0, 90'000).Ask(0, 10'000), "委差预警|委比预警"},
        {"an index body has no order book", AlarmOrderRatio | AlarmOrderDifference,
         Record(code, 80).Trading(10000).Bid(0, 90'000), ""},
        {"new low below the mark", AlarmNewLow, Record(code).Trading(9990).Low(9990), "创新低预警"},
        {"no new low above the day's low", AlarmNewLow, Record(code).Trading(9990), ""},
    };
    for (const Case& c : cases) {
        store->GetCondition(0)->m_lHighMark = store->GetCondition(0)->m_lLowMark = 10000;
        store->GetCondition(0)->m_nLevelsHeld = 0;
        EXPECT_EQ(Reason(c.mask, c.record), c.reason) << c.name;
    }
}

TEST_F(HqAlarmEvaluatorTest, NewHighMovesTheMarkSoTheSameRecordFiresOnce) {
    const Record record = Record(Code("600000")).Trading(10010);
    EXPECT_EQ(Reason(AlarmNewHigh, record), "创新高预警");
    EXPECT_EQ(store->GetCondition(0)->m_lHighMark, 10010);
    EXPECT_EQ(Reason(AlarmNewHigh, record), "");
}

// A record the quote rule refuses (a wild latest price, a stock the tables
// do not know) raises no alarm and moves no mark.
TEST_F(HqAlarmEvaluatorTest, ARefusedRecordRaisesNothing) {
    store->SetKindMask(AlarmNewHigh);
    const std::vector<BYTE> wild = Answer({Record(Code("600000")).Trading(1669104990)});
    EXPECT_EQ(store->ProcessAnswer(wild.data(), static_cast<int>(wild.size())), 0);
    EXPECT_TRUE(store->GetHits().empty());
    EXPECT_EQ(store->GetCondition(0)->m_lHighMark, 10000);
    const std::vector<BYTE> good = Answer({Record(Code("600000")).Trading(10010)});
    EXPECT_EQ(store->ProcessAnswer(good.data(), static_cast<int>(good.size())), 1);
    EXPECT_EQ(store->GetCondition(0)->m_lHighMark, 10010);
}

// 量比 and new highs are states of the stock: each fires when it becomes
// true and again only after a record found it false (every trade of a stock
// above its 量比 added a row). 600000 trades 1,000,000 lots on an average
// day, so 5,000,000 shares by minute 0 are a 量比 of 12.05, by minute 1 of
// 6.03, by minute 2 of 4.02; the threshold 5.00 is a ratio, not a percent.
TEST_F(HqAlarmEvaluatorTest, VolumeRatioAndNewHighsFireOncePerCrossing) {
    struct Step {
        int mask;
        LONG last;
        uint32_t total;
        uint16_t minute;
        const char* reason;
    };
    const Step steps[] = {
        {AlarmVolumeRatio, 10000, 5'000'000, 0, "量比预警"},
        {AlarmVolumeRatio, 10000, 5'000'000, 1, ""},  // still above 5
        {AlarmVolumeRatio, 10000, 5'000'000, 2, ""},  // 4.02: below
        {AlarmVolumeRatio, 10000, 10'000'000, 3, "量比预警"},  // 6.03: above again
        {AlarmVolumeRatio, 10000, 2'000'000, 240, ""},  // 0.02
        {AlarmNewHigh, 10010, 5'000'000, 4, "创新高预警"},
        {AlarmNewHigh, 10020, 5'000'000, 5, ""},  // a further high in the same run
        {AlarmNewHigh, 10015, 5'000'000, 6, ""},
        {AlarmNewHigh, 10030, 5'000'000, 7, "创新高预警"},
        {AlarmNewLow, 9990, 5'000'000, 8, "创新低预警"},
        {AlarmNewLow, 9980, 5'000'000, 9, ""},
        {AlarmNewLow, 9985, 5'000'000, 10, ""},
        {AlarmNewLow, 9970, 5'000'000, 11, "创新低预警"},
    };
    LONG high = 10000, low = 10000;  // the day's, from the open at the previous close
    for (const Step& s : steps) {
        high = std::max(high, s.last);
        low = std::min(low, s.last);
        const Record record = Record(Code("600000")).Trading(s.last).High(high).Low(low).Total(s.total).Minute(s.minute);
        EXPECT_EQ(Reason(s.mask, record), s.reason) << s.last << " with " << s.total << " shares at minute " << s.minute;
    }
    EXPECT_EQ(store->GetCondition(0)->m_lHighMark, 10030) << "the mark follows every high";
}

// An alarm switched on at noon: the stock made 10.27 and 9.95 in the
// morning, so 10.08 is no new high and only a trade beyond the morning's
// extremes is; a record whose day high lies below the mark is the next day.
TEST_F(HqAlarmEvaluatorTest, NewHighsAndLowsCountTheDayBeforeTheAlarm) {
    struct Step {
        const char* name;
        LONG last, high, low;
        const char* reason;
    };
    const Step steps[] = {
        {"first record, inside the morning's range", 10080, 10270, 9950, ""},
        {"back at the morning's high", 10270, 10270, 9950, ""},
        {"above it", 10280, 10280, 9950, "创新高预警"},
        {"back at the morning's low", 9950, 10280, 9950, ""},
        {"below it", 9940, 10280, 9940, "创新低预警"},
        {"the next day's open", 10100, 10100, 10100, ""},
        {"the next day's first high", 10110, 10110, 10100, "创新高预警"},
        {"and its first low", 10090, 10110, 10090, "创新低预警"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Reason(AlarmNewHigh | AlarmNewLow, Record(Code("600000")).Trading(s.last).High(s.high).Low(s.low)),
                  s.reason)
            << s.name;
}

// A hundred pushes of a stock standing above its 量比 and its rise store
// one hit, however its trades and minutes change.
TEST_F(HqAlarmEvaluatorTest, AStockStayingAboveItsThresholdsStoresOneHit) {
    store->SetKindMask(AlarmVolumeRatio | AlarmRise);
    for (uint16_t i = 0; i < 100; ++i) {
        const Record record =
            Record(Code("600000")).Trading(10400 + i % 3).Total(5'000'000 + 1000u * i).Minute(i / 50).Trade(100u * i);
        const std::vector<BYTE> answer = Answer({record});
        store->ProcessAnswer(answer.data(), static_cast<int>(answer.size()));
    }
    ASSERT_EQ(store->GetHits().size(), 1u);
    EXPECT_EQ(store->GetHits()[0]->m_strReason, "量比预警");
}

TEST_F(HqAlarmEvaluatorTest, AnswersAreWalkedWithinTheirLength) {
    store->SetKindMask(0);
    const Record above = Record(Code("600000")).Trading(10600).Minute(1);
    const Record unwatched = Record(Code("600001")).Trading(10600);
    const Record later = Record(Code("600000")).Trading(9400).Low(9400).Minute(2);  // crosses the lower level
    std::vector<BYTE> answer = Answer({above, unwatched, later});
    EXPECT_EQ(store->ProcessAnswer(answer.data(), static_cast<int>(answer.size())), 1);
    EXPECT_EQ(store->GetHits().size(), 2u);
    EXPECT_EQ(store->ProcessAnswer(answer.data(), static_cast<int>(answer.size())), 0) << "only duplicates";

    // A count of 1,000 over two records evaluates the two; a cut record is
    // not read.
    store->ClearHits();
    answer = Answer({above, later}, 1000);
    EXPECT_EQ(store->ProcessAnswer(answer.data(), static_cast<int>(answer.size()) - 1), 1);
    EXPECT_EQ(store->GetHits().size(), 1u);
    EXPECT_EQ(store->ProcessAnswer(answer.data(), static_cast<int>(answer.size())), 1);
    EXPECT_EQ(store->GetHits().size(), 2u);
    EXPECT_EQ(store->ProcessAnswer(answer.data(), 19), 0);
}

// A price beyond a break level fires when it gets there, then not again
// while it stays beyond or at the level, whatever else changes; back across
// the level it is armed again. New levels from 修改 arm it too.
TEST_F(HqAlarmEvaluatorTest, APriceBreakFiresOncePerCrossing) {
    struct Step {
        LONG last;
        int minute;
        const char* reason;
    };
    const Step steps[] = {
        {9400, 1, "冲破下破价预警"}, {9420, 1, ""}, {9380, 2, ""}, {9499, 3, ""},
        {9600, 4, ""},               {9450, 5, "冲破下破价预警"}, {10600, 6, "冲破上破价预警"}, {10700, 7, ""},
        {10500, 8, ""},              {10510, 9, ""},  {10499, 10, ""}, {10510, 11, "冲破上破价预警"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Reason(0, Record(Code("600000")).Trading(s.last).Minute(s.minute).Trade(100 * s.minute)), s.reason)
            << s.last << " at minute " << s.minute;
    store->GetCondition(0)->m_dUpper = 10.8;
    store->GetCondition(0)->m_nPriceSide = 0;
    EXPECT_EQ(Reason(0, Record(Code("600000")).Trading(10900)), "冲破上破价预警");
}

// Levels made from a band are prices of the stock: two decimals for a
// two-decimal stock, and shown with them.
TEST_F(HqAlarmEvaluatorTest, BandLevelsTakeTheStocksDecimals) {
    auto condition = HqAlarmCondition::FromPrice(Code("600000"), 12.34, 0.05, -1);
    condition->RoundToStockDecimals();
    EXPECT_DOUBLE_EQ(condition->m_dUpper, 12.96) << "12.957";
    EXPECT_DOUBLE_EQ(condition->m_dLower, 11.72) << "11.723";
    EXPECT_EQ(AlarmPriceText(condition->m_code, condition->m_dUpper).str(), "12.96");
    EXPECT_EQ(AlarmPriceText(condition->m_code, 24.4).str(), "24.40");
}
