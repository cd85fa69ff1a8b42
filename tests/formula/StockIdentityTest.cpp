// The stock's kind, code and block membership, and numbers as texts.
#include <cstring>
#include <string>

#include "formula/CFunExpresion.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/StockIdentity.h"
#include "tests/formula/EngineFixture.h"

namespace {

// Remembers the block question it was asked.
class BlockHost : public IFormulaDataHost {
public:
    // Copies both texts into strings, because the query's pointers belong to the caller and are
    // read by the test only after the evaluation. Block "name" alone is answered with 1, so a test
    // can tell yes from no.
    intptr_t RequestData(int code, const void* record) override {
        if (code != kRequestInBlock) return 0;
        const auto* query = static_cast<const BlockQuery*>(record);
        askedCode = query->m_pszCode;
        askedBlock = query->m_pszBlock;
        askedOne = query->m_nOne;
        return askedBlock == "name" ? 1 : 0;
    }
    std::string askedCode, askedBlock;
    int askedOne = 0;
};

class StockIdentityTest : public EngineTest {
protected:
    void UseStock(WORD market) {
        // The braces zero the record. The copy below brings six characters and no terminator, so
        // the zeros behind them end the code.
        DataRequest request{};
        request.m_code.m_wMarket = market;
        std::memcpy(request.m_code.m_szCode, "600000", 6);
        source.SetStock(&request, 6, -1, -1);
    }
    // Evaluates into `out`; the formula's result.
    double Into(const char* text, FormulaSeries& out) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        // The source has to be attached before evaluation, as price names read their bars through
        // the series. Unlike Eval, this leaves texts and values in out for the test to inspect.
        out.m_pDataSource = &source;
        return formula->EvaluateRoot(&out);
    }
};

TEST_F(StockIdentityTest, CategoryOfTheMarketType) {
    UseCloses({1, 2});
    // The kinds do not follow the numeric order: 0x1104 is 3 and 0x1103 is 4. A type without a
    // kind of its own, such as 0x3001, comes back unchanged.
    const struct {
        WORD market;
        double kind;
    } cases[] = {{0x1100, 0}, {0x1101, 1}, {0x1102, 2}, {0x1104, 3}, {0x1103, 4}, {0x1105, 5},
                 {0x8001, 6}, {0x4101, 7}, {0x2001, 8}, {0x5001, 9}, {0x3001, 0x3001}};
    for (const auto& c : cases) {
        UseStock(c.market);
        EXPECT_EQ(Eval("CATEGORY")[0], c.kind) << std::hex << c.market;
        EXPECT_EQ(Eval("STKTYPE")[0], c.kind) << std::hex << c.market;
    }
    source.SetStock(nullptr, 6, -1, -1);
    // Without a stock there is no market type to read, and the answer is -1.
    EXPECT_EQ(Eval("CATEGORY")[0], -1);
}

TEST_F(StockIdentityTest, LabelAndBlockQuestion) {
    UseCloses(std::vector<double>(300, 5));
    UseStock(0x1101);
    FormulaSeries label;
    EXPECT_EQ(Into("STKLABEL", label), SeriesResultMarker);
    ASSERT_EQ(label.GetCount(), 300);
    EXPECT_EQ(label.GetTextAt(0), "600000");
    // The text sits on bar 0 alone, while the numeric value of each bar is kNone.
    EXPECT_FALSE(label.HasTextAt(1));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(label.GetValues()[i].m_dValue, kNone);

    BlockHost host;
    source.SetRequestHost(&host);
    EXPECT_EQ(Eval("STKINBLOCK(STKLABEL,'name')")[0], 1);
    EXPECT_EQ(host.askedCode, "600000");
    EXPECT_EQ(host.askedBlock, "name");
    EXPECT_EQ(host.askedOne, 1);
    EXPECT_EQ(Eval("STKINBLOCK(C,'other')")[0], 0);
    EXPECT_EQ(host.askedCode, "");  // a price series is no code text
    // The host is a local object, so the source must let go of it before the test returns.
    source.SetRequestHost(nullptr);
}

TEST_F(StockIdentityTest, NumbersAsTexts) {
    UseCloses({1, 2, 3.14159});
    // The text comes from the last bar, 3.14159, but is stored at bar 0. Decimals are cut to a
    // whole number, 2.9 to 2, and negative ones count as 0.
    const struct {
        const char* formula;
        const char* text;
    } cases[] = {{"NUMTOSTR(C,2)", "3.14"},     {"NUMTOSTR(C,2.9)", "3.14"}, {"NUMTOSTR(C,0)", "3"},
                 {"NUMTOSTR(C,0-3)", "3"},      {"NUMTOSTR(7.5,1)", "7.5"}};
    for (const auto& c : cases) {
        FormulaSeries out;
        EXPECT_EQ(Into(c.formula, out), SeriesResultMarker) << c.formula;
        EXPECT_EQ(out.GetTextAt(0), c.text) << c.formula;
        EXPECT_FALSE(out.HasTextAt(2)) << c.formula;
    }
    FormulaSeries out;
    Into("NUMTOSTR(C,99)", out);
    // One digit, the point and 20 decimals make 22 characters.
    EXPECT_EQ(out.GetTextAt(0).GetLength(), 22);  // at most 20 decimals
    FormulaSeries seriesDecimals;
    EXPECT_EQ(Into("NUMTOSTR(C,C)", seriesDecimals), 0);  // the decimals must be a constant
    EXPECT_EQ(seriesDecimals.GetCount(), 0);
    FormulaSeries noLast;
    // The condition fails on the last bar, so there is no number to print: the series keeps its 3
    // bars but holds no text.
    EXPECT_EQ(Into("NUMTOSTR(IF(BARPOS<2,C,NULL),2)", noLast), 0);
    EXPECT_EQ(noLast.GetCount(), 3);
    EXPECT_FALSE(noLast.HasTextAt(0));

    UseCloses({1.25, kNone, 3, 4, 5});
    FormulaSeries texts;
    EXPECT_EQ(Into("ARRAYNUMTOSTR(C,1)", texts), SeriesResultMarker);
    ASSERT_EQ(texts.GetCount(), 5);
    // Here each bar gets its own text, and a bar without a value gets none. 1.25 is exact in
    // binary, so one decimal is a tie and goes to the even digit, 1.2.
    const char* expected[] = {"1.2", nullptr, "3.0", "4.0", "5.0"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts.GetValues()[i].m_dValue, kNone);
        EXPECT_EQ(texts.HasTextAt(i), expected[i] != nullptr) << i;
        if (expected[i]) {
            EXPECT_EQ(texts.GetTextAt(i), expected[i]);
        }
    }
}

TEST_F(StockIdentityTest, Refusals) {
    UseCloses({1, 2});
    FormulaSeries series;
    series.m_pDataSource = &source;
    // The start value 5 is neither expected answer, so an evaluator that left the result untouched
    // would fail.
    FormulaNumber result(5.0);
    CArgumentList one;
    one.GetArray().push_back(nullptr);
    // One argument is the wrong number for these functions: the call is marked invalid and the
    // result is kNone.
    for (auto evaluator : {EvalStkInBlock, EvalNumToStr, EvalArrayNumToStr}) {
        int status = CallStatusNone;
        evaluator(&result, nullptr, &one, &series, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, kNone);
    }
    CArgumentList holes;
    holes.GetArray().push_back(nullptr);
    holes.GetArray().push_back(nullptr);
    // With two arguments the count is right, so null entries are no invalid call; the result is
    // just 0.
    for (auto evaluator : {EvalStkInBlock, EvalNumToStr, EvalArrayNumToStr}) {
        int status = CallStatusNone;
        evaluator(&result, nullptr, &holes, &series, &status);
        EXPECT_EQ(status, CallStatusNone);
        EXPECT_EQ(result.m_dValue, 0);
    }
}

}  // namespace
