// Interval statistics read the calling formula's own data source.
#include <cmath>

#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/IntervalStatistics.h"
#include "tests/formula/EngineFixture.h"

namespace {

class IntervalStatisticsTest : public EngineTest {
protected:
    // The one value a formula gives with `source` as its own data source.
    double Value(const char* text) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        // The formula gets the address of this local pointer, so the evaluation has to finish
        // before the function returns.
        CVqDataSource* own = &source;
        formula->SetCallSlot(&own);
        FormulaSeries context;
        context.m_pDataSource = &source;
        return formula->EvaluateRoot(&context);
    }
    // Closes are all 10, so only the volumes tell the bars apart. They are replaced before SetData
    // hands the bars to the source.
    void UseVolumes(const std::vector<uint32_t>& volumes) {
        bars = MakeBars(std::vector<double>(volumes.size(), 10));
        for (size_t i = 0; i < volumes.size(); ++i) bars[i].m_dwVolume = volumes[i];
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    }
};

TEST_F(IntervalStatisticsTest, BasicValuesOverTheIntervalOrTheLastNBars) {
    UseCloses({10, 12, 11, 14, 13});  // highs close + 1, lows close - 1, volumes 1000 + 10 i
    // Worked from the five bars: the volumes 1000 to 1040 add up to 5100, and the highest high is
    // 14 + 1 = 15. ZHENGDANGFUDU(2,0) takes the last two bars, with highs 15 and 14 and lows 13
    // and 12, which gives 25 percent. ZHANGDIEFUDU(5,0) goes from the first open, 9.5, to the last
    // close, 13.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"BETWEENOPEN", 9.5},     {"BETWEENCLOSE", 13},          {"BETWEENHIGH", 15},
        {"BETWEENLOW", 9},        {"BETWEENVOL", 5100},          {"BETWEENAMOUNT", 25000},
        {"CENTERPRICE", kNone},   {"BETWEENBEGINDATE", 20050301}, {"BETWEENENDDATE", 20050305},
        {"ZHENGDANGFUDU(2,0)", (15.0 - 12) / 12 * 100},
        {"ZHANGDIEFUDU(5,0)", (13 - 9.5) * 100 / 9.5},
        {"HUANSHOULV(5,0)", kNone},  // no capital
        {"BETWEENSHICHANGBILI", kNone},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Value(c.text), c.value) << c.text;

    // The interval report hands N as a number node of the call.
    struct NCase {
        // An N beyond the five bars has no single outcome: the open gives kNone, while the high
        // and the begin date fall back to all bars, even for 1e300. N of 0 gives kNone for prices
        // but 0 for the volume, as does a negative N. With N 2 the volume is 1030 + 1040 = 2070.
        BuiltinEvaluator evaluator;
        double n, value;
    } withN[] = {
        {EvalBetweenOpen, 2, 13.5},      {EvalBetweenOpen, 10, kNone}, {EvalBetweenOpen, 0, kNone},
        {EvalBetweenHigh, 10, 15},       {EvalBetweenHigh, 1, 14},     {EvalBetweenHigh, 0, kNone},
        {EvalBetweenLow, 2, 12},         {EvalBetweenVol, 2, 2070},    {EvalBetweenVol, 0, 0},
        {EvalBetweenVol, -5, 0},         {EvalBetweenAmount, 1, 5000}, {EvalBetweenBeginDate, 2, 20050304},
        {EvalBetweenBeginDate, 99, 20050301}, {EvalBetweenHigh, 1e300, 15}, {EvalBetweenLow, NAN, kNone},
    };
    for (const NCase& c : withN) {
        CExpToken node;
        node.m_byCode = CExpToken::kNumber;
        node.SetNumber(c.n);
        CArgumentList args;
        args.GetArray().push_back(&node);
        CVqDataSource* own = &source;
        CExpression formula;
        formula.SetCallSlot(&own);
        FormulaNumber result(0.0);
        int status = CallStatusNone;
        c.evaluator(&result, &formula, &args, nullptr, &status);
        EXPECT_DOUBLE_EQ(result.m_dValue, c.value) << c.n;
        // node is a local, so the list is emptied while it still exists and holds no pointer to it
        // when destroyed.
        args.GetArray().clear();
    }
}

TEST_F(IntervalStatisticsTest, ChangeStrengthAndVolumeRatio) {
    bars = MakeBars({10, 10.5, 10.8, 11});
    // Raw prices are in thousandths, so this open is 10. From there to the last close of 11 is the
    // 10 percent expected below.
    bars[0].m_nOpen = 10000;
    source.SetData(bars.data(), 4, 1, 1, 2, 1000, 2, 0, FALSE);
    EXPECT_DOUBLE_EQ(Value("ZHANGDIEFUDU(4,0)"), 10);

    UseCloses({10, 11, 10, 12});
    EXPECT_DOUBLE_EQ(Value("QIANGDU(3,0,0)"), 100.0 / 3);
    UseCloses({10, kNone, 10, 10});
    EXPECT_EQ(Value("QIANGDU(3,0,0)"), kNone);  // flat closes, a missing one skipped

    // The last volume, 300, against 100 on the bars before it gives 3, whether the interval is
    // seven bars or one.
    UseVolumes({100, 100, 100, 100, 100, 100, 300});
    EXPECT_DOUBLE_EQ(Value("LIANGBIFUDU(7,0)"), 3);
    EXPECT_DOUBLE_EQ(Value("LIANGBIFUDU(1,0)"), 3);
    EXPECT_DOUBLE_EQ(VolumeRatioAtBar(&source, 6), 3);
    EXPECT_EQ(AverageVolumeOfFiveBars(&source, 4), kNone);
    // One bar fewer than above: five bars precede the last one, yet no ratio comes out.
    UseVolumes({100, 100, 100, 100, 100, 300});
    EXPECT_EQ(Value("LIANGBIFUDU(6,0)"), kNone);
}

TEST_F(IntervalStatisticsTest, WithoutOwnSourceOrBars) {
    UseCloses({10, 11});
    FormulaNumber result(0.0);
    int status = CallStatusNone;
    // The date status is set even when there is no formula and so no date; the high below leaves
    // the status as it was.
    EvalBetweenBeginDate(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, CallStatusDateValue);
    EXPECT_EQ(result.m_dValue, kNone);
    status = CallStatusNone;
    EvalBetweenHigh(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, CallStatusNone);
    EXPECT_EQ(result.m_dValue, kNone);

    // A count of 0 empties the source although the pointer is still valid. BETWEENVOL then gives
    // kNone, unlike the 0 it gives for N of 0 over existing bars.
    source.SetData(bars.data(), 0, 1, 1, 2, 1000, 2, 0, FALSE);
    for (const char* text :
         {"BETWEENCLOSE", "BETWEENENDDATE", "BETWEENBEGINDATE", "BETWEENHIGH", "BETWEENVOL", "QIANGDU(3,0,0)"})
        EXPECT_EQ(Value(text), kNone) << text;
}

}  // namespace
