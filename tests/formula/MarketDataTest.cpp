/*
 * Calls the market-data evaluators straight through their function pointers, with no formula text
 * compiled. A fake data source supplies predictable bars and a quote that can be switched on. Each
 * test hands that source to a series, runs an evaluator on it, and reads the answer from the
 * result number, the series and the status code. The value allocator has to be installed first,
 * which the fixture does before every test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "app/RealtimeQuote.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/MarketDataFunctions.h"

namespace {

// A data source with a few bars and, optionally, a quote.
class FakeSource : public CVqDataSource {
public:
    // Bar i of kind k holds k * 100 + i, so a wrong field or a wrong bar shows in the value: kind
    // 2, bar 0 is 200. With 500 bars the ranges overlap (500 is both kind 4, bar 100 and kind 5,
    // bar 0), so choose expected values with care.
    explicit FakeSource(int bars) {
        for (int kind = 1; kind <= 6; ++kind) {
            auto& field = fields[kind];
            for (int i = 0; i < bars; ++i) field.emplace_back(kind * 100.0 + i);
        }
    }
    int GetBarCount() const override { return static_cast<int>(fields[4].size()); }
    // Kinds 0, 7 and 8 are never filled and give null, as does any kind from 9 up; the range test
    // must come first to keep the index inside the array. The pointer refers to the vector's own
    // storage, which stays with this source.
    FormulaNumber* GetFieldSeries(uint16_t kind) override {
        return kind < 9 && !fields[kind].empty() ? fields[kind].data() : nullptr;
    }
    // Without a quote, q and unit are left untouched. The unit of 1000 is what turns the raw price
    // 10500 into 10.5.
    bool GetRealtimeQuote(const char*, RealtimeQuote& q, double& unit) override {
        if (!hasQuote) return false;
        q = quote;
        unit = 1000;
        return true;
    }

    std::vector<FormulaNumber> fields[9];
    RealtimeQuote quote;
    bool hasQuote = false;
};

class MarketDataTest : public ::testing::Test {
protected:
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }

    // Calls an evaluator with one numeric argument (or none).
    double CallWith(BuiltinEvaluator evaluator, const double* argument, int* status) {
        CExpToken number;
        number.m_byCode = CExpToken::kNumber;
        CArgumentList args;
        // A null argument leaves the list empty, which is how the tests make a call without
        // arguments.
        if (argument) {
            number.SetNumber(*argument);
            args.Add(&number);
        }
        FormulaSeries series;
        series.m_pDataSource = &source;
        FormulaNumber result;
        *status = CallStatusNone;
        evaluator(&result, &formula, &args, &series, status);
        // The list was given the address of the local token, so it is released while that token
        // still exists.
        args.Release();
        return result.m_dValue;
    }

    // With 500 bars, index 499 is the last valid one and 500 the first past the end.
    FakeSource source{500};
    CExpression formula;
};

TEST_F(MarketDataTest, CloseBorrowsTheDataSourceArray) {
    FormulaNumber* closes = source.GetFieldSeries(CVqDataSource::kClose);
    {
        // The inner block ends the series before the source is read again, so a series that freed
        // or overwrote the borrowed array would be caught. Comparing addresses, not values, shows
        // that nothing was copied.
        FormulaSeries series;
        series.m_pDataSource = &source;
        FormulaNumber result;
        int status = CallStatusNone;
        EvalClose(&result, nullptr, nullptr, &series, &status);  // read as a plain value
        EXPECT_EQ(result.m_dValue, SeriesResultMarker);
        EXPECT_EQ(series.GetValues(), closes);
        EXPECT_EQ(series.GetCount(), 500);
        EXPECT_TRUE(series.TestFlags(FormulaSeries::kBorrowedItems));
    }
    EXPECT_EQ(source.fields[4][499].m_dValue, 400.0 + 499);  // intact after the series is gone
}

TEST_F(MarketDataTest, OneBarRequests) {
    FormulaSeries series(FormulaSeries::kOneBarRequest);
    series.m_pDataSource = &source;
    FormulaNumber result;
    int status = CallStatusNone;
    const struct {
        BuiltinEvaluator evaluator;
        int index;
        double value;
    } cases[] = {
        {EvalClose, 0, 400.0}, {EvalClose, 500, InvalidFormulaValue}, {EvalClose, -1, InvalidFormulaValue},
        {EvalHigh, 0, 200.0},  {EvalOpen, 3, 103.0},                  {EvalVol, 499, 999.0},
    };
    for (const auto& c : cases) {
        // The same series serves all cases. In a one-bar request the value comes back in the
        // result itself and no array is attached, even when the index is out of range.
        series.m_nIndex = c.index;
        c.evaluator(&result, nullptr, nullptr, &series, &status);
        EXPECT_EQ(result.m_dValue, c.value) << c.index;
        EXPECT_EQ(series.GetValues(), nullptr);
    }
    // No extra-value array: NETVALUE has no value; no data source neither.
    EvalNetValue(&result, nullptr, nullptr, &series, &status);
    EXPECT_EQ(result.m_dValue, InvalidFormulaValue);
    FormulaSeries orphan;
    EvalClose(&result, nullptr, nullptr, &orphan, &status);
    EXPECT_EQ(result.m_dValue, InvalidFormulaValue);
}

TEST_F(MarketDataTest, QuoteLevels) {
    source.hasQuote = true;
    source.quote.m_nSellPrice[0] = 10500;
    source.quote.m_nSellPrice[1] = 10510;
    source.quote.m_dwBuyVolume[2] = 12345;
    source.quote.m_nTradingUnit = 0;  // counts as 100
    source.quote.m_dwOuterVolume = 700;
    int status = 0;
    // Levels count from 1 and lose their fraction: 2.9 becomes 2, which reads entry 1, and 10510 /
    // 1000 = 10.51. Volumes come out in whole lots: 12345 / 100 gives 123, not 123.45.
    const struct {
        BuiltinEvaluator evaluator;
        double level;
        double value;
    } cases[] = {
        {EvalAskPrice, 1, 10.5},  {EvalAskPrice, 2.9, 10.51}, {EvalAskPrice, 0, InvalidFormulaValue},
        {EvalAskPrice, 4, InvalidFormulaValue}, {EvalBidVol, 3, 123.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CallWith(c.evaluator, &c.level, &status), c.value) << c.level;
        EXPECT_EQ(status, CallStatusNone);
    }
    // A missing level makes the call itself invalid, whereas a level out of range gives an invalid
    // value and leaves the status alone.
    EXPECT_EQ(CallWith(EvalAskPrice, nullptr, &status), InvalidFormulaValue);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(CallWith(EvalBuyVol, nullptr, &status), 7.0);

    source.hasQuote = false;
    const double one = 1;
    // No quote at all is reported as unset, a different value from the invalid one for a bad
    // level.
    EXPECT_EQ(CallWith(EvalAskPrice, &one, &status), UnsetFormulaValue);
    EXPECT_EQ(CallWith(EvalSellVol, nullptr, &status), UnsetFormulaValue);
}

TEST_F(MarketDataTest, ZeroFieldsLeaveTheStatus) {
    const double five = 5;
    int status = 0;
    EXPECT_EQ(CallWith(EvalZeroField, &five, &status), 0.0);
    EXPECT_EQ(status, CallStatusNone);
}

TEST_F(MarketDataTest, DefaultDataSourceIsTheLastFallback) {
    FakeSource fallback(3);
    SetDefaultDataSource(&fallback);
    FormulaSeries series;
    EXPECT_EQ(GetCallDataSource(nullptr, nullptr, &series, nullptr), &fallback);
    series.m_pDataSource = &source;
    EXPECT_EQ(GetCallDataSource(nullptr, nullptr, &series, nullptr), &source);
    // The fallback is a local object, so the global pointer to it must be cleared before the test
    // ends.
    SetDefaultDataSource(nullptr);
}

}  // namespace
