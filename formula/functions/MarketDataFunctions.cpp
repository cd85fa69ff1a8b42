/*
 * Answers the functions that read market data directly from the data source. Bar fields go through
 * BarField, which gives either a single value or the whole array; quote figures go through
 * QuoteLevel or QuoteValueOf, which give one number. The public evaluators only supply a field
 * kind or a quote code. A missing data source, or an argument that cannot be used, gives
 * InvalidValue.
 */
#include "formula/functions/MarketDataFunctions.h"

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/FunctionFrame.h"

namespace {
FormulaNumber* BarField(uint16_t kind, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                        FormulaSeries* series, int* status) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    FormulaNumber* field = source->GetFieldSeries(kind);
    const int bars = source->GetBarCount();
    if (!field || bars <= 0 || !series) return SetResult(result, InvalidValue);
    // A one-bar request is answered in the result itself and leaves the series alone. The index is
    // checked because it comes from the request, not from the field.
    if (series->TestFlags(FormulaSeries::kOneBarRequest)) {
        const int i = series->m_nIndex;
        if (i < 0 || i >= bars) return SetResult(result, InvalidValue);
        result->AssignValue(field[i]);
        return result;
    }
    // No copy: the series points at the data source's array.
    series->Borrow(field, bars);
    return SetResult(result, SeriesMarker);
}

// Level 1..3 of argument 0 selects one of three quote codes.
FormulaNumber* QuoteLevel(const int (&codes)[3], FormulaNumber* result, CExpression* formula, CArgumentList* args,
                          FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !args->GetAt(0) || !formula) return SetResult(result, InvalidValue);
    FormulaSeries copy;
    const double v = EvaluateArgument(formula, args, 0, series, copy);
    // SeriesMarker means that the argument is a whole series, and a series cannot name one level.
    if (v == SeriesMarker) return SetResult(result, InvalidValue);
    // The level is truncated before the range test, so 3.9 counts as level 3 while 0.5 becomes 0
    // and is refused.
    const int level = TruncateToInt32(v);
    if (level < 1 || level > 3) return SetResult(result, InvalidValue);
    return SetResult(result, source->GetFinanceValue(codes[level - 1], 0, nullptr));
}

FormulaNumber* QuoteValueOf(int code, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                            FormulaSeries* series, int* status) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    return SetResult(result, source->GetFinanceValue(code, 0, nullptr));
}

// The four tables are indexed by level minus one: level 2 of the ask prices reads code 35.
constexpr int kBidVolCodes[3] = {25, 26, 27};
constexpr int kBidPriceCodes[3] = {28, 29, 30};
constexpr int kAskVolCodes[3] = {31, 32, 33};
constexpr int kAskPriceCodes[3] = {34, 35, 36};
}  // namespace

// The macro adds the class name itself, so its second argument is the bare enumerator.
#define CORVEL_BAR_FIELD(name, kind) \
    CORVEL_DECLARE_EVALUATOR(name) { return BarField(CVqDataSource::kind, result, formula, args, series, status); }

CORVEL_BAR_FIELD(EvalOpen, kOpen)
CORVEL_BAR_FIELD(EvalHigh, kHigh)
CORVEL_BAR_FIELD(EvalLow, kLow)
CORVEL_BAR_FIELD(EvalClose, kClose)
CORVEL_BAR_FIELD(EvalVol, kVolume)
CORVEL_BAR_FIELD(EvalAmount, kAmount)
CORVEL_BAR_FIELD(EvalNetValue, kExtra)

CORVEL_DECLARE_EVALUATOR(EvalAskPrice) { return QuoteLevel(kAskPriceCodes, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalAskVol) { return QuoteLevel(kAskVolCodes, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalBidPrice) { return QuoteLevel(kBidPriceCodes, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalBidVol) { return QuoteLevel(kBidVolCodes, result, formula, args, series, status); }
// These two take no level and do not look at their arguments' values.
CORVEL_DECLARE_EVALUATOR(EvalBuyVol) { return QuoteValueOf(23, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSellVol) { return QuoteValueOf(22, result, formula, args, series, status); }

// Answers without a data source or arguments, so it gives 0 even where the other evaluators give
// no value.
CORVEL_DECLARE_EVALUATOR(EvalZeroField) {
    *status = CallStatusNone;
    return SetResult(result, 0.0);
}
