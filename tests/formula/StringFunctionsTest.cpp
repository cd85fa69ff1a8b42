// Texts in formulas: cutting, case, comparing, searching, the leading
// number, and texts handed from one text function to another.
#include <string>

#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/StringFunctions.h"
#include "tests/formula/EngineFixture.h"

namespace {

class StringFunctionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseCloses({3.14159, 2, 3});
    }
    // The text a formula publishes on item 0 (the other items carry none).
    std::string Text(const std::string& text) {
        auto formula = Compile(text.c_str());
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        FormulaSeries out;
        out.m_pDataSource = &source;
        EXPECT_EQ(formula->EvaluateRoot(&out), SeriesResultMarker) << text;
        EXPECT_EQ(out.GetCount(), 3) << text;
        EXPECT_FALSE(out.HasTextAt(1)) << text;
        return out.GetTextAt(0).str();
    }
    double Number(const std::string& text) {
        const std::vector<double> v = Eval(text.c_str());
        EXPECT_EQ(v.size(), 3u) << text;
        EXPECT_EQ(v.front(), v.back()) << text;
        return v.front();
    }
};

// Three Chinese characters in GBK.
const std::string kChinese = "\xD6\xD0\xB9\xFA\xC8\xCB";

TEST_F(StringFunctionsTest, CuttingCountsBytes) {
    struct Case {
        std::string formula, text;
    } cases[] = {
        {"STRLEFT('" + kChinese + "',3)", "\xD6\xD0\xB9"},  // a character and a lead byte
        {"STRLEFT('abc',2)", "ab"},
        {"STRLEFT('abc',3)", ""},
        {"STRLEFT('abc',5)", ""},
        {"STRLEFT('abc',0)", ""},
        {"STRRIGHT('abc',1)", "c"},
        {"STRRIGHT('abc',0-1)", ""},
        {"STRMID('abcdef',2,3)", "bcd"},
        {"STRMID('abcdef',0,3)", "abc"},
        {"STRMID('abcdef',5,9)", "ef"},
        {"STRMID('abcdef',7,1)", ""},
        {"STRMID('abcdef',2,0-1)", ""},
        {"LTRIM(' \tab ')", "ab "},
        {"RTRIM(' ab \r\n')", " ab"},
        {"UPPERSTR(LTRIM(' ab'))", "AB"},
        {"LOWERSTR('\x81\x41" "A')", "\x81\x41" "a"},  // a trail byte is not a letter
        {"UPPERSTR('\x81\x61" "a')", "\x81\x61" "A"},
        {"LOWERSTR(C)", ""},                           // a price series carries no text
        {"LOWERSTR(5)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.formula), c.text) << c.formula;
}

TEST_F(StringFunctionsTest, NumbersOnEveryBar) {
    struct Case {
        std::string formula;
        double value;
    } cases[] = {
        {"STRLEN('" + kChinese + "')", 6},
        {"STRLEN(STRMID('abcdef',2,3))", 3},
        {"STRCMP('abc','ABC')", 1},
        {"STRCMP('abc','abd')", 0},
        {"STRNCMP('abc','ABD',2)", 0},
        {"STRNCMP('abc','abd',2)", 1},
        {"STRNCMP('abc','xyz',0)", 1},
        {"STRNCMP('abc','abd',0-1)", 0},
        {"STRNCMP('ab','abc',5)", 0},
        {"STRFIND('ABCabc','bc',0)", 2},
        {"STRFIND('ABCabc','bc',2)", 5},
        {"STRFIND('ABCabc','bc',0-1)", 0},
        {"STRFIND('ABCabc','bc',7)", 0},
        {"STRFIND('ABCabc','',3)", 4},
        {"STRFIND('\x81" "bb','b',0)", 3},  // no match starts on a trail byte
        {"STRFIND('\x81" "bb','b',1)", 2},  // counted from the start offset
        {"STRTONUM('12.5abc')", 12.5},
        {"STRTONUM('abc')", 0},
        {"STRTONUM(' -3e2')", -300},
        // The number is held in single precision before it is stored.
        {"STRTONUM('20070105')", 20070104},
        {"STRTONUM('3.14')", 3.140000104904175},
        {"STRTONUM('1e39')", 0},  // beyond single precision
        {"STRTONUM('inf')", 0},
        {"STRTONUM('1e999')", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.formula), c.value) << c.formula;
}

TEST_F(StringFunctionsTest, Refusals) {
    FormulaNumber result(0.0);
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList empty;
    int status = CallStatusNone;
    EvalStrLeft(&result, nullptr, &empty, &series, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, kNone);
    EXPECT_EQ(series.GetCount(), 0);

    // No bars: the text has no slot and is dropped.
    source.SetData(bars.data(), 0, 1, 1, 2, 1000, 2, 0, FALSE);
    auto formula = Compile("UPPERSTR('ab')");
    FormulaSeries out;
    out.m_pDataSource = &source;
    EXPECT_EQ(formula->EvaluateRoot(&out), SeriesResultMarker);
    EXPECT_EQ(out.GetCount(), 0);
}

}  // namespace
