// An indicator object bound to a library formula: output lines with their
// drawing attributes, reference lines, and the values over the bars.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "tests/formula/EngineFixture.h"
#include "TestPageView.h"
#include "tests/support/FormulaMapSlot.h"

namespace {

// Puts the engine fixture's library in the place where indicator objects look formulas up by name
// and type.
class IndicatorFormulaTest : public EngineTest {
protected:
    // The base class comes first because its library is used below. TearDown goes the other way
    // and releases the map before the base class ends.
    void SetUp() override {
        EngineTest::SetUp();
        InstallFormulaLibraryHooks();
        testsupport::UseFormulaMap1(library);
    }
    void TearDown() override {
        testsupport::ReleaseFormulaMap1();
        EngineTest::TearDown();
    }
    // Compiles the text into the library under name and type.
    CExpression* AddFormula(const char* name, const char* text, int type = CExpression::kIndicator) {
        CExpression* formula = AddLibraryFormula(library, name, text, type);
        EXPECT_EQ(MessageCodes(), std::vector<int>{}) << text;
        return formula;
    }
    // Takes only the number out of each element, so that a line can be compared with a plain list.
    static std::vector<double> Values(const COutputLine* line) {
        std::vector<double> v;
        for (int i = 0; i < line->GetCount(); ++i) v.push_back(line->GetValues()[i].m_dValue);
        return v;
    }
};

// N is 3 unless set otherwise and may run from 1 to 100. The first line depends on N, the second
// has a fixed period of 5.
constexpr const char* kMa = "Input: N(3,1,100); MA3:MA(CLOSE,N),COLORRED,LINETHICK2; MA5:MA(CLOSE,5);";

TEST_F(IndicatorFormulaTest, MovingAveragesOverTheBars) {
    AddFormula("MA", kMa);
    UseCloses({10, 11, 12, 13, 14, 15, 16});
    CTechAnalysisObj ma;
    ma.SetDataSource(&source);
    // The formula is stored as MA and found as ma: the lookup ignores case, and the object keeps
    // the name as it was given.
    ASSERT_TRUE(ma.LoadIndicator("ma", 1));
    EXPECT_EQ(ma.GetName(), "ma");
    // The parameter text is built from the formula's default for N.
    EXPECT_EQ(ma.m_descriptor.m_strParams, "(3)");
    ASSERT_EQ(ma.GetLineCount(), 2);
    EXPECT_EQ(ma.GetLine(0)->m_strName, "MA3");
    EXPECT_EQ(ma.GetLine(1)->m_strName, "MA5");
    EXPECT_NE(ma.GetFormula(), nullptr);

    // The length is set before the calculation, so that the lines have room for the bars.
    ma.SetDataLength(7);
    ma.CalcRange(bars.data(), 0, 7, nullptr, nullptr, 0);
    // Until the period is full the average is over the bars so far.
    ExpectSeries(Values(ma.GetLine(0)), {10, 10.5, 11, 12, 13, 14, 15}, "MA3");
    ExpectSeries(Values(ma.GetLine(1)), {10, 10.5, 11, 11.5, 12, 13, 14}, "MA5");

    // A new bar: only the changed tail is computed, earlier values stay.
    UseCloses({10, 11, 12, 13, 14, 15, 16, 20});
    ma.SetDataLength(8);
    // The range covers bar 7 alone. Its average still reaches back over the bars before it: (15 +
    // 16 + 20) / 3 = 17.
    ma.CalcRange(bars.data(), 7, 8, nullptr, nullptr, 0);
    ExpectSeries(Values(ma.GetLine(0)), {10, 10.5, 11, 12, 13, 14, 15, 17}, "MA3 after a new bar");
    ma.GetMinMax(nullptr, 0, 8, TRUE);
    // The extremes are taken over both lines: 17 is the end of MA3, while MA5 ends lower, at (13 +
    // 14 + 15 + 16 + 20) / 5 = 15.6.
    EXPECT_DOUBLE_EQ(ma.GetMax().m_dValue, 17);
    EXPECT_DOUBLE_EQ(ma.GetMin().m_dValue, 10);
}

TEST_F(IndicatorFormulaTest, AFormulaThatFailedToCompileHasNoLinesToCalculate) {
    AddLibraryFormula(library, "HALF", "A1:C;A2:BK_NUM;");  // the second statement fails
    // The failure is expected here, so its messages are cleared.
    ClearCompileMessages();
    UseCloses({10, 11, 12});
    CTechAnalysisObj obj;
    obj.SetDataSource(&source);
    obj.LoadIndicator("HALF", 1);
    // The first statement is valid by itself, but a formula that failed as a whole yields no line
    // for it either.
    EXPECT_EQ(obj.GetLineCount(), 0);
    obj.SetDataLength(3);
    // Calculating must not bring lines in later, although the formula is in the library under this
    // name.
    obj.CalcRange(bars.data(), 0, 3, nullptr, nullptr, 0);
    EXPECT_EQ(obj.GetLineCount(), 0);
    ClearCompileMessages();
}

TEST_F(IndicatorFormulaTest, LineAttributesAndReferenceLines) {
    AddFormula("ATTR", "UPL:C,COLORRED,LINETHICK2,DOT; DNL:C,COLORBLUE,LINETHICK0; MIDL:C; REFLINE:20,80;");
    CTechAnalysisObj obj;
    CVqMinuteFigure figure(CRect(0, 0, 200, 100), CRect(0, 0, 0, 0));
    obj.SetOwner(&figure);
    ASSERT_TRUE(obj.LoadIndicator("ATTR", 1));
    // REFLINE takes up a line of its own, the fourth, while its values 20 and 80 go to
    // m_referenceLines.
    ASSERT_EQ(obj.GetLineCount(), 4);
    const COutputLine* a = obj.GetLine(0);
    // A COLORREF holds red in its lowest byte, so red is 0x0000FF and blue, below, is 0xFF0000.
    EXPECT_EQ(a->m_LineAttr.color, 0x0000FFu);
    EXPECT_EQ(a->m_LineAttr.width, 2);
    // Style 2 is PS_DOT, from the DOT attribute.
    EXPECT_EQ(a->m_LineAttr.style, 2);
    EXPECT_TRUE(a->TestFlags(0x200000));
    const COutputLine* b = obj.GetLine(1);
    EXPECT_EQ(b->m_LineAttr.color, 0xFF0000u);
    EXPECT_TRUE(b->TestFlags(0x10000));  // thickness 0
    const COutputLine* refline = obj.GetLine(3);
    EXPECT_FALSE(refline->TestFlags(0x200000));
    EXPECT_EQ(obj.m_referenceLines, (std::vector<double>{20, 80}));
    // Loading again (the formula changed) does not pile up reference lines.
    ASSERT_TRUE(obj.LoadIndicator("ATTR", 1));
    EXPECT_EQ(obj.m_referenceLines.size(), 2u);
}

TEST_F(IndicatorFormulaTest, LinesBeyondTheDefaultsGetRandomColoursSeededFromTheClock) {
    const int defaults = static_cast<int>(GetEnvironment()->GetIndicatorLines().size());
    CString text;
    // Builds L0:C;L1:C; and so on, two lines more than there are default colours.
    for (int i = 0; i < defaults + 2; ++i) text += ("L" + std::to_string(i) + ":C;").c_str();
    AddFormula("MANY", text.GetString());
    // The clock is fixed before loading because the seed comes from it. In whole seconds it is
    // 1700000123.
    timeutil::ScopedTestClock clock{1700000123000};
    CTechAnalysisObj obj;
    ASSERT_TRUE(obj.LoadIndicator("MANY", 1));
    ASSERT_EQ(obj.GetLineCount(), defaults + 2);
    for (int i = 0; i < defaults; ++i)
        EXPECT_EQ(obj.GetLine(i)->m_LineAttr.color, GetEnvironment()->GetLineColorItem(static_cast<SHORT>(i))->color);
    // Seeding again with the same second replays the sequence the object drew from.
    SeedRandom(static_cast<uint32_t>(timeutil::NowSeconds()));
    // The random numbers run on from one line to the next, so the lines have to be checked in
    // order.
    for (int i = defaults; i < defaults + 2; ++i) {
        // Red, green and blue are drawn in this order. Declarators in one declaration are
        // evaluated from left to right, which keeps the sequence fixed.
        const int r = NextRandom() & 0xFF, g = NextRandom() & 0xFF, b = NextRandom() & 0xFF;
        EXPECT_EQ(obj.GetLine(i)->m_LineAttr.color, static_cast<COLORREF>(r | (g << 8) | (b << 16))) << i;
        EXPECT_EQ(obj.GetLine(i)->m_LineAttr.style, 0);
    }
}

TEST_F(IndicatorFormulaTest, BindingRules) {
    AddFormula("MA", kMa);
    // The := form assigns a value without producing an output line.
    AddFormula("NODRAW", "X:=C;");
    CTechAnalysisObj obj;
    EXPECT_FALSE(obj.LoadIndicator("", 1));
    EXPECT_FALSE(obj.LoadIndicator("MA", 3));  // not a formula type
    ASSERT_TRUE(obj.LoadIndicator("MA", 1));
    EXPECT_FALSE(obj.LoadIndicator("KDJ", 1));  // bound for life
    EXPECT_TRUE(obj.LoadIndicator("Ma", 1));    // the same one again
    EXPECT_FALSE(obj.LoadIndicatorFrom(nullptr));

    // No drawn line: nothing to show.
    CTechAnalysisObj hidden;
    EXPECT_FALSE(hidden.LoadIndicator("NODRAW", 1));
    EXPECT_EQ(hidden.GetLineCount(), 0);

    // A formula not in the library yet: the object waits and binds on its
    // first calculation once the formula is there.
    UseCloses({1, 2, 3, 4});
    CTechAnalysisObj later;
    later.SetDataSource(&source);
    // A missing formula still returns TRUE, whereas NODRAW, which exists but draws nothing,
    // returned FALSE.
    ASSERT_TRUE(later.LoadIndicator("LATE", 1));
    EXPECT_EQ(later.GetLineCount(), 0);
    AddFormula("LATE", "TWICE:C*2;");
    later.SetDataLength(4);
    later.CalcRange(bars.data(), 0, 4, nullptr, nullptr, 0);
    ASSERT_EQ(later.GetLineCount(), 1);
    ExpectSeries(Values(later.GetLine(0)), {2, 4, 6, 8}, "late formula");
}

TEST_F(IndicatorFormulaTest, PeriodMaskDecidesWhereTheFormulaDraws) {
    CExpression* formula = AddFormula("MA", kMa);
    CTechAnalysisObj obj;
    ASSERT_TRUE(obj.LoadIndicator("MA", 1));
    CCutTechAnalysis cut;
    EXPECT_FALSE(obj.CheckPeriod(nullptr));
    // Bit n of the mask allows period n: 0x3FE has bits 1 to 9 set, so 0 and 10 are refused.
    // 0x8040 has bit 6 set, but as a 16-bit signed value it is negative, and then the period is
    // refused as well.
    struct Case {
        int16_t mask;
        int period;
        BOOL allowed;
    } cases[] = {
        {1 << 6, 6, TRUE},  {1 << 6, 7, FALSE}, {0x3FE, 1, TRUE}, {0x3FE, 9, TRUE},
        {0x3FE, 10, FALSE}, {0x3FE, 0, FALSE},  {0, 6, FALSE},    {static_cast<int16_t>(0x8040), 6, FALSE},
    };
    for (const Case& c : cases) {
        // The mask is changed on the formula after loading, so the object has to read it anew at
        // each check.
        formula->m_wPeriodMask = c.mask;
        cut.m_nPeriodCode = c.period;
        EXPECT_EQ(obj.CheckPeriod(&cut), c.allowed) << c.mask << " " << c.period;
        // CheckPeriod also records its result in flag 0x2000 of the descriptor, and the two have
        // to agree.
        EXPECT_EQ(obj.m_descriptor.TestFlags(0x2000) != 0, c.allowed != FALSE);
    }
}

TEST_F(IndicatorFormulaTest, GroupFindsTheMemberOfAFormula) {
    CExpression* ma = AddFormula("MA", kMa);
    CExpression* overlay = AddFormula("SIG", "SIGL:C;");
    // Flag 8 keeps this formula's figure from being chosen as the fallback in the inexact search
    // below.
    overlay->AddFlags(8);
    CExpression* other = AddFormula("VOLX", "VV:VOL;");
    CExpression* unused = AddFormula("BOLLX", "MID1:C;");
    charttest::TestPageView host;
    CCutTechAnalysis page;
    // This vector owns the figures. The page gets plain pointers and the group only their ids.
    std::vector<std::unique_ptr<CDrawTechKLine>> figures;
    CDragObjManager group(CRect(), nullptr, &page);
    for (const char* name : {"MA", "SIG", "VOLX"}) {
        auto figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, 400, 200), CRect(0, 0, 0, 0), "", 5, nullptr);
        figure->SetHost(&host);
        page.AddChild(figure.get());
        auto indicator = std::make_unique<CTechAnalysisObj>();
        indicator->SetOwner(figure.get());
        ASSERT_TRUE(indicator->LoadIndicator(name, 1));
        figure->SetIndicator(std::move(indicator), nullptr);
        // The figure is stored after this call, so figures.empty() is true for the first member
        // and false for the others.
        group.AddFigure(figure->GetId(), figures.empty());
        figures.push_back(std::move(figure));
    }
    const int maId = static_cast<int>(figures[0]->GetId());
    const int sigId = static_cast<int>(figures[1]->GetId());
    const int volId = static_cast<int>(figures[2]->GetId());
    EXPECT_EQ(group.FindByFormula(ma, TRUE), maId);
    EXPECT_EQ(group.FindByFormula(overlay, FALSE), sigId);
    // With TRUE only a member showing this very formula counts, and none does. With FALSE the
    // search falls back to another member.
    EXPECT_EQ(group.FindByFormula(unused, TRUE), -1);
    EXPECT_EQ(group.FindByFormula(unused, FALSE), volId);  // the last without flag 8
    EXPECT_EQ(group.FindByFormula(other, FALSE), volId);
    // A null formula finds nothing, even in the mode that has a fallback.
    EXPECT_EQ(group.FindByFormula(nullptr, FALSE), -1);
    EXPECT_EQ(group.FindByIndicatorFlag(1), maId);
    EXPECT_EQ(group.FindByIndicatorFlag(2), -1);
}

}  // namespace
