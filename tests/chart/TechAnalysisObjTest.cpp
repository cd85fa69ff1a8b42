/*
 * Tests how indicator objects are created by name, how they find the value range of their series,
 * and one band calculation against numbers worked out by hand. An object gets its output lines
 * first, then SetDataLength gives those lines their storage, and only then can values be written
 * or calculated. GetMinMax scans a half-open span of bars and leaves its result in the object,
 * where GetMax and GetMin read it. No test draws anything; a figure appears only to supply price
 * bars.
 */
#include "chart/indicators/TechAnalysisObj.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "chart/figures/DrawTechKLine.h"

namespace {

class TechAnalysisObjTest : public ::testing::Test {
protected:
    // Runs before each test body, so the allocators are in place before any line is given storage.
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
};

TEST_F(TechAnalysisObjTest, CreationPicksThePriceObjectForMainChartStyles) {
    auto kline = CreateTechAnalysisObj("kline", 0);
    ASSERT_TRUE(kline->IsKLine());
    EXPECT_EQ(kline->GetStyle(), 28724);
    // The style is 28724, yet -1 matches too: it works as a wildcard.
    EXPECT_TRUE(kline->IsStyle(-1));
    EXPECT_EQ(CreateTechAnalysisObj("XO", 1)->GetStyle(), 28731);
    // With 1 as second argument an indicator name such as MACD is refused with null, while a null
    // name still yields an object.
    EXPECT_EQ(CreateTechAnalysisObj("MACD", 1), nullptr);
    auto macd = CreateTechAnalysisObj("MACD", 0);
    ASSERT_NE(macd, nullptr);
    EXPECT_FALSE(macd->IsKLine());
    EXPECT_FALSE(CreateTechAnalysisObj(nullptr, 1)->IsKLine());
}

TEST_F(TechAnalysisObjTest, RangeOfTheDrawnSeriesOnly) {
    CTechAnalysisObj macd("MACD");
    COutputLine* dif = macd.AddLine("DIF");
    COutputLine* dea = macd.AddLine("DEA");
    COutputLine* hidden = macd.AddLine("X");
    macd.SetDataLength(4);
    ASSERT_EQ(dif->GetCount(), 4);
    const double difValues[] = {0.12, -0.30, InvalidFormulaValue, 0.45};
    const double deaValues[] = {0.10, 0.05, 0.02, -0.01};
    for (int i = 0; i < 4; ++i) {
        dif->GetValues()[i] = difValues[i];
        dea->GetValues()[i] = deaValues[i];
        // Far above the other two lines, so the maximum would be 100 if this one were counted.
        hidden->GetValues()[i] = 100.0;
    }
    hidden->SetFlags(0x40000000);  // stays out of the range
    macd.GetMinMax(nullptr, 0, 4, TRUE);
    EXPECT_DOUBLE_EQ(macd.GetMax().m_dValue, 0.45);
    EXPECT_DOUBLE_EQ(macd.GetMin().m_dValue, -0.30);
    EXPECT_EQ(macd.m_nVisibleLines, 2);
    // Without reset the range only widens; outside the data nothing changes.
    macd.GetMinMax(nullptr, 0, 1, FALSE);
    // Bar 0 alone holds 0.12 and 0.10; a reset would have lowered the maximum to 0.12.
    EXPECT_DOUBLE_EQ(macd.GetMax().m_dValue, 0.45);
    // The end 5 lies beyond the 4 values, so the call changes nothing, even with reset. Bars 2 and
    // 3 alone would give -0.01, as the next call shows.
    macd.GetMinMax(nullptr, 2, 5, TRUE);
    EXPECT_DOUBLE_EQ(macd.GetMin().m_dValue, -0.30);
    macd.GetMinMax(nullptr, 2, 4, TRUE);
    EXPECT_DOUBLE_EQ(macd.GetMin().m_dValue, -0.01);
}

TEST_F(TechAnalysisObjTest, ALoneZeroGivesMinusOneToOne) {
    CTechAnalysisObj obj("VOL");
    COutputLine* line = obj.AddLine("VOL");
    obj.SetDataLength(1);
    line->GetValues()[0] = 0.0;
    obj.GetMinMax(nullptr, 0, 1, TRUE);
    // A single zero has no extent, so the range is opened by 1 on both sides.
    EXPECT_DOUBLE_EQ(obj.GetMax().m_dValue, 1.0);
    EXPECT_DOUBLE_EQ(obj.GetMin().m_dValue, -1.0);
    obj.SetDataLength(0);
    obj.GetMinMax(nullptr, 0, 1, TRUE);
    FormulaNumber lo, hi;
    EXPECT_FALSE(obj.GetRange(lo, hi));
}

TEST_F(TechAnalysisObjTest, PriceRangeLeavesFivePercentRoom) {
    CDrawTechKLine figure(CRect(0, 0, 400, 200), CRect(0, 0, 0, 0), "KLINE", 5, nullptr);
    std::vector<BarRecord> bars(3);
    const int32_t highs[] = {105, 110, 108};
    const int32_t lows[] = {101, 100, 103};
    for (int i = 0; i < 3; ++i) {
        bars[i].m_dwDate = 20240101u + i;
        bars[i].m_nOpen = bars[i].m_nClose = lows[i] + 2;
        bars[i].m_nHigh = highs[i];
        bars[i].m_nLow = lows[i];
    }
    // The figure only points into the vector, which must neither grow nor go away while the figure
    // is in use.
    figure.m_pBars = bars.data();
    figure.m_nBarCount = 3;
    CTechAnalysisObj* price = figure.GetTechIndicator();
    ASSERT_TRUE(price->IsKLine());
    price->SetDataLength(3);
    price->GetMinMax(&figure, 0, 3, TRUE);
    EXPECT_DOUBLE_EQ(price->GetMax().m_dValue, 110.5);
    // The two margins differ. The top gets 5% of 110 - 100, giving 110.5; the bottom then gets 5%
    // of the widened 110.5 - 100 = 10.5, which is 0.525.
    EXPECT_DOUBLE_EQ(price->GetMin().m_dValue, 99.475);
}

// Seven bands over 30 bars against values worked out by hand for bar 29
// (N = 25 over bars 4..28).
TEST_F(TechAnalysisObjTest, MikeBandsMatchAHandComputedBar) {
    CTechAnalysisMIKE mike;
    std::vector<BarRecord> bars(30);
    for (int i = 0; i < 30; ++i) {
        bars[i].m_dwDate = 20240101u + i;
        bars[i].m_nHigh = 1000 + 10 * i;
        bars[i].m_nLow = 900 + 10 * i;
        bars[i].m_nClose = 950 + 10 * i + (i % 2);
    }
    mike.SetDataLength(30);
    mike.CalcRange(bars.data(), 0, 30, nullptr, nullptr, 0);
    // Bar 24 has only 24 bars before it, one short of N, so its bands stay 0.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(mike.m_integerSeries[k][24], 0) << k;
    // Bars 4..28: HH = 1280, LL = 940; typical price per bar
    // (2850 + 30 i + (i % 2)) / 3 = 950 + 10 i (the odd 1 truncates away).
    // S = sum over i = 4..28 of (950 + 10 i) = 25 * 950 + 10 * 400 = 27750.
    // Bands: 2S/N - LL, HH - LL + S/N, 2HH - LL, 2S/N - HH, S/N - (HH - LL),
    // 2LL - HH, and the close.
    const int expected[7] = {1280, 1450, 1620, 940, 770, 600, 1241};
    // With S/N = 1110 and HH - LL = 340 the second band is 1450 and the fifth 770. Bar 29 itself
    // enters only through its close, 950 + 290 + 1 = 1241.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(mike.m_integerSeries[k][29], expected[k]) << k;
    EXPECT_EQ(mike.GetMaxParameter(), 25);
}

}  // namespace
