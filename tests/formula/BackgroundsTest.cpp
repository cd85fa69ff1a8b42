/*
 * Runs the chart background functions DRAWBKBMP, DRAWGBK, DRAWGBKFOX and FILLRGN over short
 * made-up series and checks what they leave behind. A result has two layers: a plain number per
 * bar in the output series, and drawing records attached to chosen bars, whose kind, option bytes
 * and items are checked. The rising bars handed to UseUpBars are where C>O holds, so they decide
 * which bars get which record. The last test skips the formula text and calls the evaluators
 * directly with null arguments.
 */
#include <filesystem>

#include "DrawingFixture.h"
#include "app/DirectoryTable.h"
#include "formula/CArgumentList.h"
#include "formula/functions/Backgrounds.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

using BackgroundsTest = DrawingTest;

// The prices UseUpBars gives bar i (base 10).
double Close(int i) { return 10 + i; }
// Within highs, closes or lows no two bars share a price, so an expected value shows which bar it
// was read from: bar 4 has high 15, close 14 and low 13.
double High(int i) { return Close(i) + 1; }
double Low(int i) { return Close(i) - 1; }

TEST_F(BackgroundsTest, BackgroundBitmapNeedsAnExistingFileInTheExternFolder) {
    const std::string home = testsupport::MakeScratchDir("backgrounds");
    SetProgramFolder(home.c_str());
    // Read after SetProgramFolder, so that the bitmap is written to the folder the evaluator will
    // search.
    const std::string folder = path::ToNative(GetDirectory(DIR_EXTERN_DLL).view());
    std::filesystem::create_directories(folder);
    // Two bytes are enough for the record to be made, so the evaluation does not depend on a
    // complete bitmap.
    testsupport::WriteFileBytes(folder + "/sky.bmp", "BM");
    UseUpBars(6, {5});

    FormulaSeries out;
    EXPECT_EQ(EvalInto("DRAWBKBMP(1,'sky')", out), SeriesResultMarker);
    // The condition 1 holds on all six bars, yet only the last one carries a record.
    ASSERT_EQ(RecordBars(out), (std::vector<int>{5}));
    EXPECT_EQ(RecordAt(out, 5)->m_byKind, kDrawBackBitmap);
    EXPECT_EQ(RecordAt(out, 5)->GetText(), GetDirectory(DIR_EXTERN_DLL) + "sky.bmp");
    EXPECT_EQ(RecordAt(out, 5)->m_byOption[0], 1);
    EXPECT_EQ(out.GetValues()[0].m_dValue, 1);

    FormulaSeries notHolding;
    EvalInto("DRAWBKBMP(C<O,'sky')", notHolding);  // the last bar rises: no record
    EXPECT_TRUE(RecordBars(notHolding).empty());

    for (const char* refused : {"DRAWBKBMP(1,'cloud')", "DRAWBKBMP(1,'..\\sky')", "DRAWBKBMP(1,C)"}) {
        FormulaSeries none;
        EXPECT_FALSE(HasValue(EvalInto(refused, none))) << refused;
        EXPECT_EQ(none.GetCount(), 0) << refused;
    }
    ResetDirectoryCachesForTesting();
}

TEST_F(BackgroundsTest, BackgroundRunsMarkTheirFirstAndLastBars) {
    UseUpBars(8, {3, 4, 5, 7});
    FormulaSeries out;
    EXPECT_EQ(EvalInto("DRAWGBK(C>O)", out), SeriesResultMarker);
    ASSERT_EQ(RecordBars(out), (std::vector<int>{3, 4, 5, 7}));
    struct Expected {
        int bar, first, last;
    } expected[] = {{3, 1, 0}, {4, 2, 0}, {5, 2, 3}, {7, 1, 0}};  // the run to the last bar has no end mark
    // The first option byte is 1 where a run starts and 2 on its later bars; the second is 3 on
    // the bar that closes a run. Bars 3 to 5 thus give 1/0, 2/0 and 2/3.
    for (const Expected& e : expected) {
        EXPECT_EQ(RecordAt(out, e.bar)->m_byKind, kDrawBackground);
        EXPECT_EQ(RecordAt(out, e.bar)->m_byOption[0], e.first) << e.bar;
        EXPECT_EQ(RecordAt(out, e.bar)->m_byOption[1], e.last) << e.bar;
    }
    EXPECT_EQ(out.GetValues()[4].m_dValue, 1);
    EXPECT_EQ(out.GetValues()[6].m_dValue, 0);

    FormulaSeries colours;
    EvalInto("DRAWGBK(C>O,255,65280,1)", colours);
    const FormulaValueArray* record = RecordAt(colours, 4);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_nCount, 4);
    EXPECT_EQ(record->m_pItems[0].m_dValue, 255);
    EXPECT_EQ(record->m_pItems[1].m_dValue, 65280);
    EXPECT_EQ(record->m_pItems[2].m_dValue, 1);
    // Three numbers were passed after the condition, so the fourth item stays without value.
    EXPECT_FALSE(HasValue(record->m_pItems[3].m_dValue));
}

TEST_F(BackgroundsTest, GradientBackCarriesThreeValuesWhereTheConditionHolds) {
    UseUpBars(6, {1, 4});
    FormulaSeries out;
    EXPECT_EQ(EvalInto("DRAWGBKFOX(C>O,1,H,C)", out), SeriesResultMarker);
    ASSERT_EQ(RecordBars(out), (std::vector<int>{1, 4}));
    const FormulaValueArray* record = RecordAt(out, 4);
    EXPECT_EQ(record->m_byKind, kDrawGradientBack);
    ASSERT_EQ(record->m_nCount, 3);
    EXPECT_EQ(record->m_pItems[0].m_dValue, 1);
    EXPECT_EQ(record->m_pItems[1].m_dValue, High(4));
    EXPECT_EQ(record->m_pItems[2].m_dValue, Close(4));
    // The condition fails on bar 2, but the series still holds the last argument there, the close
    // 12.
    EXPECT_EQ(out.GetValues()[2].m_dValue, Close(2));
}

TEST_F(BackgroundsTest, RegionsChainTheirRecordsWithStartEndAndGapMarks) {
    UseUpBars(12, {5, 6, 7, 8});
    FormulaSeries out;
    EXPECT_EQ(EvalInto("FILLRGN(C>O,H,L)", out), SeriesResultMarker);
    ASSERT_EQ(RecordBars(out), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 10, 11}));
    EXPECT_FALSE(HasValue(out.GetValues()[0].m_dValue));
    EXPECT_EQ(out.GetValues()[1].m_dValue, High(1));
    struct Expected {
        int bar, mark, farBar;  // farBar -1: no far corners
    } expected[] = {{2, 3, -1}, {4, 3, -1}, {5, 1, 3}, {6, 0, -1}, {8, 2, 9}, {10, 3, -1}, {11, 3, -1}};
    // Mark 3 stands on bars outside the run, 1 on its first bar, 0 inside and 2 on its last. Bar 5
    // takes its far corners from bar 3 (high 14, low 12), two bars back, and bar 8 from bar 9
    // (high 20, low 18), which has no record itself.
    for (const Expected& e : expected) {
        const FormulaValueArray* record = RecordAt(out, e.bar);
        EXPECT_EQ(record->m_byKind, kDrawRegion);
        EXPECT_EQ(record->m_byOption[0], e.mark) << e.bar;
        ASSERT_EQ(record->m_nCount, 6);
        EXPECT_EQ(record->m_pItems[0].m_dValue, High(e.bar - 1)) << e.bar;
        EXPECT_EQ(record->m_pItems[3].m_dValue, Low(e.bar)) << e.bar;
        if (e.farBar >= 0) {
            EXPECT_EQ(record->m_pItems[4].m_dValue, High(e.farBar)) << e.bar;
            EXPECT_EQ(record->m_pItems[5].m_dValue, Low(e.farBar)) << e.bar;
        } else {
            EXPECT_FALSE(HasValue(record->m_pItems[4].m_dValue)) << e.bar;
        }
    }
    EXPECT_EQ(RecordAt(out, 6)->m_dNumber, Low(6));
}

TEST_F(BackgroundsTest, RefusedCallsAndMissingArguments) {
    UseUpBars(4, {1});
    FormulaSeries series;
    series.m_pDataSource = &source;
    struct Case {
        const char* name;
        BuiltinEvaluator f;
        int tooFew;         // argument count that is refused
        double missing;     // result when a read argument is missing
    } cases[] = {
        {"DRAWBKBMP", EvalDrawBackBitmap, 1, kNone},
        {"DRAWGBKFOX", EvalDrawGradientBack, 3, 0},
        {"DRAWGBK", EvalDrawBackground, 0, 0},
        {"FILLRGN", EvalFillRegion, 2, 0},
    };
    for (const Case& c : cases) {
        CArgumentList few;
        few.GetArray().assign(static_cast<size_t>(c.tooFew), nullptr);
        FormulaNumber result;
        int status = CallStatusNone;
        c.f(&result, nullptr, &few, &series, &status);
        EXPECT_EQ(status, CallStatusInvalid) << c.name;
        EXPECT_EQ(result.m_dValue, 0) << c.name;

        CArgumentList missing;
        // One argument more than the refused count passes the count check, so the null entries are
        // reached: the status stays untouched and only the result tells that a value was missing.
        missing.GetArray().assign(static_cast<size_t>(c.tooFew + 1), nullptr);
        FormulaNumber none;
        status = CallStatusNone;
        c.f(&none, nullptr, &missing, &series, &status);
        EXPECT_EQ(status, CallStatusNone) << c.name;
        EXPECT_EQ(none.m_dValue, c.missing) << c.name;
    }
}

}  // namespace
