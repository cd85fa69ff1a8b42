/*
 * Evaluates formulas with DRAWICONEX and checks which bars get a drawing record and which bitmap
 * path each record carries. The fixture supplies bars that rise exactly where a test asks, so the
 * condition C>O selects known bars. One test calls the evaluators directly with hand-made argument
 * lists to see status and result for calls they refuse.
 */
#include <set>

#include "DrawingFixture.h"
#include "app/DirectoryTable.h"
#include "formula/CArgumentList.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/IconSoundFiles.h"

namespace {

using IconSoundFilesTest = DrawingTest;

TEST_F(IconSoundFilesTest, NumberedIconsFromTheCalcStartOnRisingBars) {
    std::set<int> up;
    // Rising bars are the even ones. From bar 199 on, these are 200, 202 up to 498, which makes
    // the 150 records expected below.
    for (int i = 0; i < 500; i += 2) up.insert(i);
    UseUpBars(500, up);
    FormulaSeries out;
    out.m_nFirst = 1;
    out.m_nEnd = 499;  // the calculation starts 300 bars before the end: bar 199
    EXPECT_EQ(EvalInto("DRAWICONEX(C>O,L,'up',2)", out), SeriesResultMarker);
    const std::vector<int> marked = RecordBars(out);
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked.front(), 200);
    EXPECT_EQ(marked.back(), 498);
    EXPECT_EQ(marked.size(), 150u);
    const FormulaValueArray* record = RecordAt(out, 200);
    EXPECT_EQ(record->m_byKind, kDrawIcon);
    EXPECT_EQ(record->GetText(), GetDirectory(DIR_EXTERN_DLL) + "up\\2.bmp");
    // Values are present on bars before the calculation start and on bars without an icon too;
    // they are the second argument, L, one below the close of 10 + i.
    for (int i : {0, 150, 199, 499}) EXPECT_EQ(out.GetValues()[i].m_dValue, 10 + i - 1) << i;
}

TEST_F(IconSoundFilesTest, EachRecordNamesTheFileOfItsNumber) {
    UseUpBars(6, {1, 2, 4});
    const CString folder = GetDirectory(DIR_EXTERN_DLL);
    struct Case {
        const char* formula;
        int bar;
        const char* text;  // after the extern folder; null: no path
    } cases[] = {
        {"DRAWICONEX(C>O,L,'up',2.7)", 1, "up\\2.bmp"},
        {"DRAWICONEX(C>O,L,'up',C-9)", 2, "up\\3.bmp"},
        {"DRAWICONEX(C>O,L,'up',C-9)", 4, "up\\5.bmp"},
        {"DRAWICONEX(C>O,L,'..',1)", 4, nullptr},
        {"DRAWICONEX(C>O,L,'C:\\x',1)", 4, nullptr},
        {"DRAWICONEX(C>O,L,C,1)", 4, nullptr},
    };
    // The number is cut to an integer, 2.7 to 2, and is read per bar: bar 2 closes at 12, so C-9
    // names 3.bmp, and bar 4 names 5.bmp. An unusable folder argument still leaves a record on
    // each rising bar, only without text.
    for (const Case& c : cases) {
        FormulaSeries out;
        EvalInto(c.formula, out);
        ASSERT_EQ(RecordBars(out), (std::vector<int>{1, 2, 4})) << c.formula;
        const FormulaValueArray* record = RecordAt(out, c.bar);
        if (c.text) {
            EXPECT_EQ(record->GetText(), folder + c.text) << c.formula;
        } else {
            EXPECT_EQ(record->m_pText, nullptr) << c.formula;
        }
    }
}

TEST_F(IconSoundFilesTest, RefusedCallsAndTheReservedParameter) {
    UseUpBars(3, {1});
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList three;
    three.GetArray().assign(3, nullptr);
    FormulaNumber result;
    int status = CallStatusNone;
    EvalDrawIconEx(&result, nullptr, &three, &series, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, 0);
    CArgumentList four;
    four.GetArray().assign(4, nullptr);
    // With four slots the count is right, and null arguments give 0 without an error status.
    status = CallStatusNone;
    FormulaNumber missing;
    EvalDrawIconEx(&missing, nullptr, &four, &series, &status);
    EXPECT_EQ(status, CallStatusNone);
    EXPECT_EQ(missing.m_dValue, 0);

    CArgumentList none;
    FormulaNumber noValue;
    EvalSysParam(&noValue, nullptr, &none, &series, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_FALSE(HasValue(noValue.m_dValue));
    auto formula = Compile("SYSPARAM(5)");
    FormulaSeries out;
    out.m_pDataSource = &source;
    EXPECT_EQ(formula->EvaluateRoot(&out), 0);
}

}  // namespace
