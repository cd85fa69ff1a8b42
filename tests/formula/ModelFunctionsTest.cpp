// The parabolic stop, the zig-zag family and the chip distribution.
#include <cmath>
#include <cstring>

#include "formula/functions/ChipDistribution.h"
#include "formula/functions/TurningPoints.h"
#include "tests/formula/EngineFixture.h"

namespace {

class ModelFunctionsTest : public EngineTest {
protected:
    // Bars with their own highs, lows and closes (volume 100).
    void UseBars(const std::vector<double>& highs, const std::vector<double>& lows, const std::vector<double>& closes) {
        // MakeBars fills every field from the closes, then highs, lows and volume are overwritten.
        // All three lists need the same length. Prices are stored in thousandths, and rounding
        // keeps a product that lands just below a whole number from losing one.
        bars = MakeBars(closes);
        for (size_t i = 0; i < bars.size(); ++i) {
            bars[i].m_nHigh = static_cast<int32_t>(std::lround(highs[i] * 1000));
            bars[i].m_nLow = static_cast<int32_t>(std::lround(lows[i] * 1000));
            bars[i].m_dwVolume = 100;
        }
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    }
    // The code stays the same and only the market changes, since the chip tests depend on the
    // market to decide the capital.
    void UseStock(WORD market) {
        request = DataRequest{};
        request.m_code.m_wMarket = market;
        std::memcpy(request.m_code.m_szCode, "IF0701", 6);
        source.SetStock(&request, 6, -1, -1);
    }
    DataRequest request{};
};

TEST_F(ModelFunctionsTest, ParabolicStop) {
    UseBars({10.5, 10.8, 11.2, 11.6, 11.4, 11.9, 11.0, 10.6, 10.3, 10.2},
            {10.1, 10.2, 10.6, 11.0, 10.9, 11.3, 10.4, 10.1, 9.8, 9.7},
            {10.4, 10.7, 11.1, 11.5, 11.0, 11.8, 10.5, 10.0, 9.9, 9.8});
    const std::vector<double> sar = Eval("SAR(3,2,20)");
    ASSERT_EQ(sar.size(), 10u);
    EXPECT_EQ(sar[1], kNone);
    // The first stop of a rising run is the lowest low of the three bars, 10.1. The extra digits
    // come from single precision.
    EXPECT_EQ(sar[2], 10.100000381469727);
    // One step of 2 % towards the highest high so far: 10.1 + 0.02 * (11.2 - 10.1) = 10.122.
    EXPECT_EQ(sar[3], 10.122000373348595);
    EXPECT_EQ(sar[4], 10.122000373348595);
    // The run turns here, and the stop restarts at the highest high of bars 6 to 8, which is 11.0.
    // The next bar moves down from it: 11.0 + 0.02 * (9.8 - 11.0) = 10.976.
    EXPECT_EQ(sar[8], 11.0);
    EXPECT_EQ(sar[9], 10.976000000536441);
    const std::vector<double> turn = Eval("SARTURN(3,2,20)");
    EXPECT_EQ(turn[2], 1);
    EXPECT_EQ(turn[3], 0);
    EXPECT_EQ(turn[4], 0);
    EXPECT_EQ(turn[8], -1);

    struct Case {
        const char* text;
        double value;
    };
    // A period of 11 with only ten bars gives 999. A step of 5, a limit of 1 or 80, a period of 0
    // and a missing limit all give 37. The call with 4.9 and 79 below shows that values just under
    // the upper limits are accepted.
    const Case refused[] = {{"SAR(11,2,20)", 999}, {"SAR(3,5,20)", 37},  {"SAR(3,2,1)", 37},
                            {"SAR(3,2,80)", 37},   {"SAR(0,2,20)", 37},  {"SAR(3,POW(0-1,0.5),20)", 37}};
    for (const Case& c : refused) EXPECT_EQ(Eval(c.text), std::vector<double>{c.value}) << c.text;
    EXPECT_EQ(Eval("SAR(3,4.9,79)").size(), 10u);
    EXPECT_EQ(Eval("SAR(1,2,20)")[0], 10.5);  // first run falling: the bar's own high
}

TEST_F(ModelFunctionsTest, ZigZag) {
    UseCloses({10, 12, 10.5, 12});
    // The moves are +20 %, -12.5 % and about +14.3 %, all above 10 %, so every bar is a turning
    // point and the line equals the closes.
    ExpectSeries(Eval("ZIG(3,10)"), {10, 12, 10.5, 12}, "ZIG");
    ExpectSeries(Eval("FLATZIG(3,10)"), {1, 0, 1, kNone}, "FLATZIG");
    ExpectSeries(Eval("PEAK(3,10,1)"), {kNone, 12, 12, 12}, "PEAK");
    // The closing 12 on the last bar does not count as a new peak: the distance goes on growing
    // from bar 1 and reaches 2.
    ExpectSeries(Eval("PEAKBARS(3,10,1)"), {kNone, 0, 1, 2}, "PEAKBARS");
    ExpectSeries(Eval("TROUGH(3,10,1)"), {kNone, kNone, 10.5, 10.5}, "TROUGH");
    ExpectSeries(Eval("ZIGA(3,1)"), {10, 12, 10.5, 12}, "ZIGA");
    // The fall from 12 to 10.5 is only 1.5, below the threshold of 2, so one straight line runs
    // from bar 0 to bar 3 with a slope of 2/3. The casts repeat the single-precision rounding of
    // the offsets.
    ExpectSeries(Eval("ZIGA(3,2)"), {10, 10 + static_cast<double>(2.0f / 3), 10 + static_cast<double>(4.0f / 3), 12}, "ZIGA wide");
    for (const char* text : {"ZIG(4,10)", "ZIG(0-1,10)", "PEAK(3,10,0)", "PEAK(3,10,POW(0-1,0.5))"})
        EXPECT_EQ(Eval(text), std::vector<double>{kNone}) << text;
    // Asking for a third peak when there is only one is a valid call: it gives a full series
    // without values, not the single value of a refused call.
    ExpectSeries(Eval("PEAK(3,10,3)"), std::vector<double>(4, kNone), "too few peaks");

    // A rise of about 3 % never turns, so the inner bars are interpolated and differ from the
    // closes in the last digits.
    UseCloses({10.1, 10.2, 10.3, 10.4});
    ExpectSeries(Eval("ZIG(3,10)"), {10.100000381469727, 10.200000129640102, 10.299999877810478, 10.399999618530273},
                 "single-precision line");
    UseCloses({10, 11, 10.5, 12, 11});
    ExpectSeries(Eval("ZIG(3,0)"), {10, 11, 10.5, 12, 11}, "threshold 0");
    std::vector<TurningPoint> points;
    const double x[] = {10, 11, 10.5, 12, 11};
    FindTurningPointsPercent(x, 5, 0, &points);
    ASSERT_EQ(points.size(), 6u);  // bar 0 twice
    EXPECT_EQ(points[1].bar, 0);
    // Null input leaves the vector as it was, so the six points of the call before are still
    // there.
    FindTurningPointsAbsolute(nullptr, 5, 0, &points);
    EXPECT_EQ(points.size(), 6u);

    UseCloses({10, 11});  // a rise of 10 % of the low is not 10 % of the current value
    // Measured against the current value the rise is 1 / 11, about 9.1 %, which stays below the
    // threshold.
    ExpectSeries(Eval("FLATZIG(3,10)"), {1, kNone}, "no turn");
    UseCloses({7});
    ExpectSeries(Eval("ZIG(3,10)"), {kNone}, "one bar");
}

TEST_F(ModelFunctionsTest, ChipDistribution) {
    UseBars({10.64}, {10.00}, {10.3});
    UseStock(0x4101);  // futures, no capital known: C = 1
    // The range from 10.00 to 10.64 is spread evenly over 64 buckets of 0.01, each holding 1/64. A
    // share of 0.5 is 32 buckets, and 0.453125 is 29.
    EXPECT_EQ(Eval("COST(50)"), std::vector<double>{10.3100004196167});
    // No price can cover 150 % of the chips, so the answer is 0, while 0 % gives the low of the
    // range.
    EXPECT_EQ(Eval("COST(150)"), std::vector<double>{0});
    EXPECT_EQ(Eval("COST(0)"), std::vector<double>{10});
    EXPECT_EQ(Eval("WINNER(10.31)"), std::vector<double>{0.5});
    EXPECT_EQ(Eval("WINNER(10.29)"), std::vector<double>{0.453125});
    EXPECT_EQ(Eval("WINNER(11)"), std::vector<double>{1});
    EXPECT_EQ(Eval("WINNER(9)"), std::vector<double>{0});
    UseStock(0x1100);  // an index: capital 0
    EXPECT_EQ(Eval("COST(50)"), std::vector<double>{kNone});

    // A negative low of a spread contract reaches below the lowest bucket
    // price: its span is clipped to the buckets.
    UseStock(0x4101);
    UseBars({5, 6}, {-5, 1}, {1, 2});
    const std::vector<double> spread = Eval("COST(50)");
    ASSERT_EQ(spread.size(), 2u);
    EXPECT_GT(spread[1], 1);
    EXPECT_LT(spread[1], 6);
    std::vector<float> buckets(20, 0.0f);
    ChipUpdateBar(1000, -1000, 5, buckets.data(), 20, 1, 1000, 0.001f, 0.01f, 0, 1);
    float total = 0;
    for (float b : buckets) total += b;
    // Clipping must not lose volume: whatever part of the span lies outside the twenty buckets,
    // their sum is still 1.
    EXPECT_FLOAT_EQ(total, 1);
}

TEST_F(ModelFunctionsTest, ReservedNamesGiveZero) {
    UseCloses({1});
    // These names evaluate to 0 and are not refused with a missing value.
    EXPECT_EQ(Eval("LWINNER(1,2)"), std::vector<double>{0});
    EXPECT_EQ(Eval("PWINNER(1,2)"), std::vector<double>{0});
    EXPECT_EQ(Eval("PPART(1)"), std::vector<double>{0});
}

}  // namespace
