// Market texts of the current stock and the bounds of a series.
#include <cstring>

#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/MarketTextsAndBounds.h"
#include "tests/formula/EngineFixture.h"

namespace {

class MarketTextsAndBoundsTest : public EngineTest {
protected:
    // Evaluates a text formula for a stock of the given market and returns the text at bar 0. The
    // marker result shows that the formula answered with a series, which is where the text is
    // kept.
    CString Text(const char* text, WORD market) {
        DataRequest request{};
        request.m_code.m_wMarket = market;
        std::memcpy(request.m_code.m_szCode, "600000", 6);
        source.SetStock(&request, 6, -1, -1);
        auto formula = Compile(text);
        FormulaSeries out;
        out.m_pDataSource = &source;
        EXPECT_EQ(formula->EvaluateRoot(&out), SeriesResultMarker) << text;
        return out.GetTextAt(0);
    }
};

TEST_F(MarketTextsAndBoundsTest, MarketTexts) {
    UseCloses({1, 2});
    // The market word is written in hexadecimal without padding: 0x1101 gives "1101" and 0 gives
    // "0".
    EXPECT_EQ(Text("MARKETLABEL", 0x1101), "1101");
    EXPECT_EQ(Text("MARKETLABEL", 0), "0");
    EXPECT_EQ(Text("MARKETNAME", 0x1101), "\xB9\xFA\xC4\xDA\xB9\xC9\xC6\xB1-\xC9\xCF\xD6\xA4\xD6\xA4\xC8\xAF");
    // A market without a name falls back to its hexadecimal label.
    EXPECT_EQ(Text("MARKETNAME", 0x1400), "1400");
}

TEST_F(MarketTextsAndBoundsTest, UnansweredTextsRefuseEveryCall) {
    UseCloses({1, 2});
    for (const char* text : {"STKNAME", "BLKNAME", "INBLOCK('a')", "STKCOUNT('a')", "STKFROMBLK('a',1)",
                             "STKLABELN(1)", "STKNAMEEX(1)"})
        EXPECT_EQ(Eval(text), std::vector<double>{kNone}) << text;
    int status = CallStatusNone;
    FormulaNumber result(0.0);
    // The evaluator is also called directly because Eval shows only the value, not the status.
    // Null arguments are enough, since it refuses whatever it is given.
    EvalUnansweredText(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, CallStatusInvalid);
}

TEST_F(MarketTextsAndBoundsTest, Bounds) {
    std::vector<double> closes(100, 5);
    UseCloses(closes);
    // Bounds and BARPOS both count from 0: BARPOS>3 first holds at bar 4, and BARPOS<10 last holds
    // at bar 9.
    EXPECT_EQ(Eval("LBOUND(IF(BARPOS>3,C,NULL))"), std::vector<double>(100, 4));
    EXPECT_EQ(Eval("UBOUND(C)"), std::vector<double>(100, 99));
    EXPECT_EQ(Eval("UBOUND(IF(BARPOS<10,C,NULL))"), std::vector<double>(100, 9));
    // A constant has a value on every bar, so its bounds are those of the data, 0 and 99.
    EXPECT_EQ(Eval("LBOUND(7)"), std::vector<double>(100, 0));
    EXPECT_EQ(Eval("UBOUND(7)"), std::vector<double>(100, 99));
    EXPECT_EQ(Eval("SETLBOUND(C,5)"), std::vector<double>(100, 5));
    // No value anywhere: the marker, and the output is not sized.
    EXPECT_EQ(Eval("LBOUND(NULL)"), std::vector<double>{SeriesResultMarker});
    // With no bars loaded the answer is no value, not the marker that a series of missing values
    // gives.
    source.SetData(bars.data(), 0, 1, 1, 2, 1000, 2, 0, FALSE);
    EXPECT_EQ(Eval("UBOUND(C)"), std::vector<double>{kNone});
}

}  // namespace
