// The main index's bars, the real-time quote values and the finance record.
#include <cstring>
#include <string>

#include "data/BarRecord.h"
#include "data/FinanceRecord.h"
#include "data/StockInfo.h"
#include "formula/CFunExpresion.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "app/RealtimeQuote.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/IndexQuoteFinance.h"
#include "tests/formula/EngineFixture.h"

namespace {

// Answers the index lookup, its bars, the quote and the finance record.
class MarketHost : public IFormulaDataHost {
public:
    // Pointers travel as integers and point at members of this object, so it has to outlive the
    // answers. A return of 0 means there is no such record.
    intptr_t RequestData(int code, const void* record) override {
        switch (code) {
        case kRequestFindStock:
            // Keeps the code that was asked for, so a test can see which index the engine chose,
            // and answers with a stock whose market matches that index.
            askedIndex = static_cast<const StockCode*>(record)->GetCode().str();
            stock.m_code = *static_cast<const StockCode*>(record);
            stock.m_code.m_wMarket = askedIndex == "2A01" ? 0x1200 : 0x1100;
            return reinterpret_cast<intptr_t>(&stock);
        case kRequestBars: return reinterpret_cast<intptr_t>(&indexArray);
        // Prices in the quote are integers in thousandths: 10200 stands for 10.2.
        case kRequestPriceUnit: return 1000;
        case kRequestPriceDecimals: return 2;
        case kRequestQuote: return hasQuote ? reinterpret_cast<intptr_t>(&quote) : 0;
        case kRequestFinance: return hasFinance ? reinterpret_cast<intptr_t>(&finance) : 0;
        default: return 0;
        }
    }
    std::string askedIndex;
    StockInfo stock{};
    std::vector<BarRecord> indexBars;
    BarArray indexArray;
    RealtimeQuote quote;
    FinanceRecord finance{};
    bool hasQuote = true, hasFinance = true;
};

class IndexQuoteFinanceTest : public EngineTest {
protected:
    // The host is registered both globally and with the data source, after the base class has set
    // itself up.
    void SetUp() override {
        EngineTest::SetUp();
        SetFormulaDataHost(&host);
        source.SetRequestHost(&host);
    }
    void TearDown() override {
        // Clears the global pointer before the fixture, and with it the host member, is destroyed.
        SetFormulaDataHost(nullptr);
        EngineTest::TearDown();
    }
    // The request is zeroed first, and the six characters are copied without a terminator; the
    // length is passed separately to SetStock.
    void UseStock(WORD market) {
        DataRequest request{};
        request.m_code.m_wMarket = market;
        std::memcpy(request.m_code.m_szCode, "600000", 6);
        source.SetStock(&request, 6, -1, -1);
    }
    // Meant for formulas that give a single value, which is why its callers use one close.
    double One(const char* text) {
        const std::vector<double> v = Eval(text);
        EXPECT_EQ(v.size(), 1u) << text;
        return v.front();
    }
    MarketHost host;
};

TEST_F(IndexQuoteFinanceTest, IndexBarsOfTheCallersExchange) {
    UseCloses({10, 11, 12});
    host.indexBars = MakeBars({1000, 1010, 1020});
    host.indexArray = BarArray(host.indexBars.data(), 3);
    // The caller's market decides the index: 0x1101 leads to 1A0001, and 0x1201 below leads to
    // 2A01.
    UseStock(0x1101);
    EXPECT_EQ(Eval("INDEXC"), (std::vector<double>{1000, 1010, 1020}));
    EXPECT_EQ(host.askedIndex, "1A0001");
    UseStock(0x1201);
    EXPECT_EQ(Eval("INDEXH"), (std::vector<double>{1001, 1011, 1021}));
    EXPECT_EQ(host.askedIndex, "2A01");

    // One bar; beyond the index bars no value.
    auto formula = Compile("INDEXO");
    // In this mode EvaluateRoot returns the value of the bar in m_nIndex. The made-up bars open
    // 0.5 below their close, so bar 1 gives 1010 - 0.5. There are three index bars, so index 3 is
    // just past the end.
    FormulaSeries one(FormulaSeries::kOneBarRequest);
    one.m_pDataSource = &source;
    one.m_nIndex = 1;
    EXPECT_EQ(formula->EvaluateRoot(&one), 1009.5);
    one.m_nIndex = 3;
    EXPECT_EQ(formula->EvaluateRoot(&one), kNone);

    // With no index bars the result still has one element for each of the caller's three bars.
    host.indexArray = BarArray();
    EXPECT_EQ(Eval("INDEXC"), (std::vector<double>{kNone, kNone, kNone}));
    // Status and result start at values other than the expected ones, so the checks prove that
    // both are written.
    int status = CallStatusInvalid;
    FormulaNumber result(5.0);
    EvalIndexAdvDec(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, CallStatusNone);
    EXPECT_EQ(result.m_dValue, 0);
}

TEST_F(IndexQuoteFinanceTest, QuoteValues) {
    UseCloses({10});
    UseStock(0x1101);
    RealtimeQuote& q = host.quote;
    q.m_nPrevClose = 10000, q.m_nOpen = 10100, q.m_nHigh = 10500, q.m_nLow = 9800, q.m_nLast = 10200;
    q.m_dwTotalVolume = 12345, q.m_dwCurrentVolume = 700, q.m_fAmount = 123456;
    q.m_dwBuyVolume[0] = 100, q.m_dwSellVolume[0] = 350;  // B - S = -250
    // A minute count of 119 enters the volume ratio as 120. DYNAINFO(17) is then 12345 * 240 /
    // (24690 * 120) = 1.
    q.m_dwAverageVolume5 = 24690, q.m_nMinutesTraded = 119, q.m_nMinutesPerDay = 240;
    q.m_dEarningsPerShare = 0.5;
    // Quote and finance lookups mark a missing value with this number and not with kNone.
    const double noValue = -2147483648.0;
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"DYNAINFO(7)", 10.2},
        {"DYNAINFO(10049)", 10.2},
        {"DYNAINFO(3)", 10},
        {"DYNAINFO(8)", 123},  // lot 0 counts as 100
        {"DYNAINFO(9)", 7},
        {"DYNAINFO(10)", 12.3456},
        {"DYNAINFO(11)", 123456.0 / 12345},
        {"DYNAINFO(12)", 0.2},
        {"DYNAINFO(13)", 7},
        {"DYNAINFO(14)", 2},
        {"DYNAINFO(15)", -250.0 * 10000 / 450 / 100},
        {"DYNAINFO(16)", -2},
        {"DYNAINFO(17)", 12345.0 * 100 * 240 / (24690.0 * 120) / 100},
        {"DYNAINFO(38)", 246},
        {"DYNAINFO(39)", 10200 / (0.5 * 1000)},
        {"DYNAINFO(42)", 0},
        {"DYNAINFO(24)", noValue},
        {"DYNAINFO(40)", noValue},
        {"DYNAINFO(C)", noValue},  // a series is no code
    };
    // Compared with a tolerance of a few units in the last place, since expected and actual values
    // may divide in a different order.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(One(c.text), c.value) << c.text;

    // Buy and sell volume are now both 100. The difference of 0 is reported as no value, not as 0.
    q.m_dwSellVolume[0] = 100;
    EXPECT_EQ(One("DYNAINFO(15)"), noValue);  // equal sides
    q.m_dwTotalVolume = 0;
    EXPECT_EQ(One("DYNAINFO(11)"), noValue);  // no volume to divide by
    // 1000000 / 5e7 = 0.02. A capital of zero gives 0 below, unlike the zero volume above, which
    // gives no value.
    q.m_dwTotalVolume = 1000000, q.m_dCapital = 5e7;
    EXPECT_DOUBLE_EQ(One("DYNAINFO(37)"), 0.02);
    q.m_dCapital = 0;
    EXPECT_EQ(One("DYNAINFO(37)"), 0);
    host.hasQuote = false;
    EXPECT_EQ(One("DYNAINFO(7)"), noValue);
}

TEST_F(IndexQuoteFinanceTest, FinanceValues) {
    UseCloses({10});
    UseStock(0x1101);
    host.finance.m_nFlag = 1;
    // Each field holds its index plus 0.5, exact in a float, so a result shows which field was
    // read. FINANCE(n) reads field n + 1: 1 gives 2.5 and 37 gives 38.5. That makes -1 the lowest
    // code and 37 the highest.
    for (int i = 0; i < 39; ++i) host.finance.m_fValues[i] = static_cast<float>(i) + 0.5f;
    EXPECT_EQ(One("FINANCE(1)"), 2.5);
    EXPECT_EQ(One("FINANCE(0-1)"), 0.5);
    EXPECT_EQ(One("FINANCE(37)"), 38.5);
    EXPECT_EQ(One("FINANCE(38)"), -2147483648.0);
    EXPECT_EQ(One("FINANCE(0-2)"), -2147483648.0);

    UseCloses({10});
    host.hasFinance = false;
    // Asks a separate source for another stock while the host has no finance record; the field
    // then has no value.
    CVqDataSource fresh;
    DataRequest request{};
    request.m_code.m_wMarket = 0x1101;
    std::memcpy(request.m_code.m_szCode, "600001", 6);
    fresh.SetStock(&request, 6, -1, -1);
    fresh.SetRequestHost(&host);
    EXPECT_EQ(fresh.GetFinanceField(1).m_dValue, -2147483648.0);
}

TEST_F(IndexQuoteFinanceTest, Refusals) {
    UseCloses({10});
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList empty;
    FormulaNumber result(0.0);
    // An empty argument list is refused with kNone as the result, not with the -2147483648 that an
    // unknown code gives.
    for (auto evaluator : {EvalDynaInfo, EvalFinance, EvalProfFin}) {
        int status = CallStatusNone;
        evaluator(&result, nullptr, &empty, &series, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, kNone);
    }
    // OneValidEvaluator has to reset the status itself, so it starts as invalid. Both calls pass
    // null for everything but result and status.
    int status = CallStatusInvalid;
    OneValidEvaluator(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(result.m_dValue, 1);
    EXPECT_EQ(status, CallStatusNone);
    OneEvaluator(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(result.m_dValue, 1);
    EXPECT_EQ(One("PROFFIN(1,2)"), kNone);
}

}  // namespace
