/*
 * Runs order and query formulas against a recording trade link and checks both what is sent and
 * what comes back. A formula's request goes from the data source to TradeHost, which passes it to
 * the installed link; the link records it and returns the answer programmed for its kind, or 0
 * without one. Orders are held to one per kind and bar, while queries go out on each evaluation
 * and fill the whole series. The link is installed globally, so the fixture sets it up before a
 * test and removes it afterwards.
 */
#include <cstring>

#include "DrawingFixture.h"
#include "formula/CArgumentList.h"
#include "formula/FormulaDataHost.h"
#include "formula/TradeLink.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/TradingFunctions.h"
#include "tools/tradelink/RecordingTradeLink.h"

namespace {

// A host that answers only the trading request, through the installed link.
class TradeHost : public IFormulaDataHost {
public:
    intptr_t RequestData(int code, const void* record) override {
        return code == kRequestExternal ? AnswerTradeRequest(record) : 0;
    }
};

class TradingFunctionsTest : public DrawingTest {
protected:
    // The base set-up comes first because the stock and the host are then attached to its source.
    void SetUp() override {
        DrawingTest::SetUp();
        stock.m_code.SetCodeText("600000");
        source.SetStock(&stock, 6, -1, -1);
        source.SetRequestHost(&host);
        SetTradeLink(&link);
    }
    // The link is a member of the fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    void TearDown() override {
        SetTradeLink(nullptr);
        DrawingTest::TearDown();
    }
    // Returns only the root value: the answer itself for an order, SeriesResultMarker for a query
    // that filled a series.
    double Eval(const char* text) {
        FormulaSeries out;
        return EvalInto(text, out);
    }

    DataRequest stock;
    TradeHost host;
    // The 7 identifies this link and comes back as m_nLink in the recorded requests.
    RecordingTradeLink link{7};
};

TEST_F(TradingFunctionsTest, AnOrderFiresOncePerBar) {
    // Five bars of which only the last, bar 4, closes above its open, so C>O holds exactly where
    // an order is decided.
    UseUpBars(5, {4});
    link.Answer(kTradeBuyK, 3.5);
    EXPECT_EQ(Eval("TBUYK(C>O,100,C)"), 3.5);
    std::vector<TradeRequest> sent = link.Requests();
    ASSERT_EQ(sent.size(), 1u);
    const TradeRequest& r = sent[0];
    EXPECT_EQ(r.m_nKind, kTradeBuyK);
    EXPECT_EQ(r.m_nVolume, 100);
    EXPECT_EQ(double{r.m_dPrice}, Field(4, 4));  // a packed field: read by value
    // The formula gives no parameter, and 1 is sent in its place.
    EXPECT_EQ(r.m_nParam, 1);
    EXPECT_EQ(r.m_nLink, 7);
    EXPECT_EQ(r.m_nWindow, 0);
    EXPECT_EQ(std::memcmp(&r.m_stock, source.GetStockRequest(), sizeof(DataRequest)), 0);
    EXPECT_EQ(std::string(r.m_szCode, 8), std::string(8, '\0'));

    // The text is compiled again here, so the mark for this bar has to outlive the compiled
    // formula.
    EXPECT_EQ(Eval("TBUYK(C>O,100,C)"), 0);  // same bar: nothing sent
    EXPECT_EQ(link.Requests().size(), 1u);
    EXPECT_EQ(Eval("TSELLK(C>O,100,C)"), 0);  // another kind is its own order (no answer programmed)
    EXPECT_EQ(link.Requests().size(), 2u);

    // With six bars the last one is new and the order may go out again. The list was not cleared,
    // so this is the third request.
    UseUpBars(6, {5});  // a new last bar
    EXPECT_EQ(Eval("TBUYK(C>O,100,C)"), 3.5);
    EXPECT_EQ(link.Requests().size(), 3u);
}

TEST_F(TradingFunctionsTest, OrderArguments) {
    UseUpBars(3, {0, 1, 2});
    // Answers of 1 tell a sent order from a held one, since an order that isn't sent returns 0.
    link.Answer(kTradeBuyK, 1);
    link.Answer(kTradeBuyP, 1);
    link.Answer(kTradeSellP, 1);
    link.Answer(kTradeCancel, 1);
    struct Case {
        const char* formula;
        double result;
        int kind;  // 0: nothing sent
        int param, volume;
        double price;
    } cases[] = {
        {"TBUYK(1,0,C)", 0, 0, 0, 0, 0},
        {"TBUYK(1,-5,C)", 0, 0, 0, 0, 0},
        {"TBUYK(0,100,C)", 0, 0, 0, 0, 0},
        {"TBUYK(1,100,0)", 1, kTradeBuyK, 1, 100, 0},
        {"TBUYP(1,100.9,-2,0,3)", 1, kTradeBuyP, 3, 100, -2},
        {"TSELLP(1,7,C,0,-2.7)", 1, kTradeSellP, -2, 7, 12},
        {"TCANCEL(1,5)", 0, 0, 0, 0, 0},
        {"TCANCEL(1,-1)", 0, 0, 0, 0, 0},
        {"TCANCEL(1,4.9)", 1, kTradeCancel, 4, 0, 0},
        {"TCONFIRM(1)", 0, 0, 0, 0, 0},
    };
    // The TBUYK rows that send nothing come before the one that does, which shows that a refused
    // order doesn't use up the bar. Each sending row has its own kind, so the once-per-bar rule
    // can't hold one back because of another. Volumes and parameters are cut toward zero: 100.9
    // becomes 100 and -2.7 becomes -2. TCANCEL accepts 4.9 as 4 but sends nothing for 5 or -1.
    for (const Case& c : cases) {
        // Drops the recorded requests only; the answers programmed above stay in force for the
        // next row.
        link.Clear();
        FormulaSeries out;
        auto formula = Compile(c.formula);
        out.m_pDataSource = &source;
        EXPECT_EQ(formula->EvaluateRoot(&out), c.result) << c.formula;
        const std::vector<TradeRequest> sent = link.Requests();
        if (!c.kind) {
            EXPECT_TRUE(sent.empty()) << c.formula;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.formula;
        EXPECT_EQ(sent[0].m_nKind, c.kind) << c.formula;
        EXPECT_EQ(sent[0].m_nParam, c.param) << c.formula;
        EXPECT_EQ(sent[0].m_nVolume, c.volume) << c.formula;
        EXPECT_EQ(double{sent[0].m_dPrice}, c.price) << c.formula;
    }
}

TEST_F(TradingFunctionsTest, WithoutALinkTheBarIsStillMarked) {
    UseUpBars(4, {3});
    SetTradeLink(nullptr);
    EXPECT_EQ(Eval("TBUYK(C>O,100,C)"), 0);
    SetTradeLink(&link);
    link.Answer(kTradeBuyK, 2);
    // The first try found no link but still marked the bar, so installing one now doesn't send the
    // order late, even with an answer of 2 waiting.
    EXPECT_EQ(Eval("TBUYK(C>O,100,C)"), 0);
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_EQ(Eval("TCASH"), 0);  // a query without an answer
    EXPECT_EQ(link.Requests().size(), 1u);
}

TEST_F(TradingFunctionsTest, QueriesFillEveryBar) {
    UseUpBars(500, {});
    link.Answer(kTradeCash, 12345.5);
    FormulaSeries out;
    EXPECT_EQ(EvalInto("TCASH", out), SeriesResultMarker);
    ASSERT_EQ(out.GetCount(), 500);
    for (int i : {0, 250, 499}) EXPECT_EQ(out.GetValues()[i].m_dValue, 12345.5) << i;
    // One request serves all 500 bars; the answer is copied to them rather than asked for per bar.
    ASSERT_EQ(link.Requests().size(), 1u);
    EXPECT_EQ(link.Requests()[0].m_nKind, kTradeCash);
    EXPECT_EQ(link.Requests()[0].m_nParam, 0);
    EvalInto("TCASH", out);  // queries are not guarded
    EXPECT_EQ(link.Requests().size(), 2u);
}

TEST_F(TradingFunctionsTest, QueryParametersAndCodes) {
    UseUpBars(3, {});
    for (int kind : {kTradeBuyHold, kTradeDPrice, kTradeDVol}) link.Answer(kind, 1);
    struct Case {
        const char* formula;
        double result;
        int kind;  // 0: nothing sent
        int param;
        const char* code;  // the 8 code bytes
    } cases[] = {
        {"TBUYHOLD", SeriesResultMarker, kTradeBuyHold, 1, ""},
        {"TBUYHOLD(2.7)", SeriesResultMarker, kTradeBuyHold, 2, ""},
        {"TBUYHOLD(-2.7)", SeriesResultMarker, kTradeBuyHold, -2, ""},
        {"TDPRICE(1,'600000',0)", SeriesResultMarker, kTradeDPrice, 1, "600000"},
        {"TDPRICE(1,'0123456789',0)", SeriesResultMarker, kTradeDPrice, 1, "01234567"},
        {"TDPRICE(1,2,3)", SeriesResultMarker, kTradeDPrice, 1, ""},
    };
    // A missing parameter is sent as 1 and a fraction is cut toward zero. The code field takes
    // eight bytes: '600000' is padded with zeros, '0123456789' is cut to 01234567, and a number in
    // place of the text leaves it zero.
    for (const Case& c : cases) {
        link.Clear();
        EXPECT_EQ(Eval(c.formula), c.result) << c.formula;
        const std::vector<TradeRequest> sent = link.Requests();
        if (!c.kind) {
            EXPECT_TRUE(sent.empty()) << c.formula;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.formula;
        EXPECT_EQ(sent[0].m_nKind, c.kind) << c.formula;
        EXPECT_EQ(sent[0].m_nParam, c.param) << c.formula;
        // A full code of eight bytes has no terminator, so the field is compared as raw bytes and
        // not as a string.
        char code[8] = {};
        std::memcpy(code, c.code, std::strlen(c.code));
        EXPECT_EQ(std::memcmp(sent[0].m_szCode, code, 8), 0) << c.formula;
    }
}

TEST_F(TradingFunctionsTest, RefusedCalls) {
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList one;
    one.GetArray().assign(1, nullptr);
    CArgumentList two;
    two.GetArray().assign(2, nullptr);
    CArgumentList three;
    three.GetArray().assign(3, nullptr);
    struct Case {
        FormulaNumber* (*eval)(FormulaNumber*, CExpression*, CArgumentList*, FormulaSeries*, int*);
        CArgumentList* args;
        int status;
        double result;
    } cases[] = {
        {EvalTBuyK, nullptr, CallStatusInvalid, kNone},
        {EvalTBuyK, &two, CallStatusInvalid, kNone},
        {EvalTBuyK, &three, CallStatusNone, 0},  // missing nodes
        {EvalTCancel, &one, CallStatusInvalid, kNone},
        {EvalTCancel, &two, CallStatusNone, 0},
        {EvalTCash, nullptr, CallStatusInvalid, kNone},
        {EvalTConfirm, nullptr, CallStatusInvalid, kNone},
        {EvalTDVol, &two, CallStatusInvalid, kNone},
    };
    // A null list or a wrong argument count is refused with the invalid status and no value. A
    // right count with null nodes is a valid call whose condition isn't met: the result is 0 and
    // nothing is sent.
    for (const Case& c : cases) {
        FormulaNumber result;
        int status = CallStatusNone;
        c.eval(&result, nullptr, c.args, &series, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(result.m_dValue, c.result);
    }
    EXPECT_TRUE(link.Requests().empty());
}

}  // namespace
