// The trailing-stop and trend-stop evaluators, registered here under test
// names because formulas have none for them.
#include <string>

#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/StopEvaluators.h"
#include "tests/formula/EngineFixture.h"

namespace {

class StopEvaluatorsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        functions->Add("TRAIL", new CFunExpresion(0, "TRAIL", 9, TrailingStopEvaluator, -1));
        functions->Add("TREND", new CFunExpresion(0, "TREND", 13, TrendStopEvaluator, -1));
    }
    // TREND with the given choice, close and sensitivity; lines start at -1
    // (long) and -2 (short).
    std::vector<double> Trend(int choice, const std::string& close, const std::string& m) {
        const std::string text = "TREND(" + std::to_string(choice) + ",0,1,1,1,0-1,0-2,0,H,L," + close + ",O," + m + ")";
        return Eval(text.c_str());
    }
};

TEST_F(StopEvaluatorsTest, TrailingStopFollowsThePrice) {
    UseCloses({10, 11, 12, 13, 14});
    EXPECT_EQ(Eval("TRAIL(1,2,1,1,0,0,C,1,C)"), (std::vector<double>{0, 9, 10, 11, 12}));
    UseCloses({10, 11, 12, 8, 7});
    EXPECT_EQ(Eval("TRAIL(1,2,1,1,0,0,C,1,C)"), (std::vector<double>{0, 9, 10, 11, 0}));
    EXPECT_EQ(Eval("TRAIL(0,2,1,1,0,0,C,1,C)"), (std::vector<double>{0, 0, 0, 9, 9}));
    // A band above its opening mean turns the pass short before its first bar.
    EXPECT_EQ(Eval("TRAIL(0,2,IF(BARPOS=2,2,1),1,0,100,C,1,C)"), (std::vector<double>{100, 11, 11, 9, 9}));
}

TEST_F(StopEvaluatorsTest, TrailingStopNeedsRoomForItsPass) {
    UseCloses({10, 11, kNone, 13, 14});
    // A bar without the trailed price is skipped: its line keeps the argument's value.
    EXPECT_EQ(Eval("TRAIL(1,2,1,1,0,0,C,1,C)"), (std::vector<double>{0, 9, 10, 0, 12}));
    for (const char* text : {"TRAIL(1,1,1,1,5,0,C,1,C)", "TRAIL(1,5,1,1,5,0,C,1,C)", "TRAIL(1,0-3,1,1,5,0,C,1,C)",
                             "TRAIL(1,NULL,1,1,5,0,C,1,C)"})
        EXPECT_EQ(Eval(text), std::vector<double>(5, 5)) << text;
    FormulaNumber result(0.0);
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList empty;
    int status = CallStatusNone;
    TrailingStopEvaluator(&result, nullptr, &empty, &series, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, kNone);
}

TEST_F(StopEvaluatorsTest, TrendStopLines) {
    std::vector<double> rising;
    for (int i = 0; i < 40; ++i) rising.push_back(10 + i);
    UseCloses(rising);
    const std::vector<double> longLine = Trend(1, "C", "0"), shortLine = Trend(0, "C", "0");
    ASSERT_EQ(longLine.size(), 40u);
    for (int i = 0; i < 18; ++i) {  // before the walk: the line arguments' own values
        EXPECT_EQ(longLine[i], -1) << i;
        EXPECT_EQ(shortLine[i], -2) << i;
    }
    for (int i = 18; i < 40; ++i) {  // rising closes: long, never short
        EXPECT_GT(longLine[i], 0) << i;
        EXPECT_LE(longLine[i], rising[i] + 1) << i;
        EXPECT_EQ(shortLine[i], 0) << i;
    }
    // A bar without close is skipped.
    const std::vector<double> gap = Trend(1, "IF(BARPOS=25,NULL,C)", "0");
    EXPECT_EQ(gap[25], -1);
    EXPECT_GT(gap[26], 0);
}

TEST_F(StopEvaluatorsTest, TrendStopNeverReadsOutsideTheBars) {
    std::vector<double> closes;
    for (int i = 0; i < 40; ++i) closes.push_back(20 + (i % 7) - (i % 3));
    UseCloses(closes);
    EXPECT_EQ(Trend(1, "C", "10"), std::vector<double>(40, -1));  // the long average spans 48 bars
    EXPECT_EQ(Trend(1, "C", "0-1"), std::vector<double>{kNone});
    const std::vector<double> falling = Trend(0, "C", "2");
    for (int i = 24; i < 40; ++i) EXPECT_GE(falling[i], 0) << i;
}

}  // namespace
