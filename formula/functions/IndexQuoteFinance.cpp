/*
 * Answers formula functions whose data lies outside the calling stock's bars, and a few constants.
 * The index functions share one path that builds a temporary source, loads it in the caller's
 * context and copies one field out. DYNAINFO and FINANCE pass through a common argument check that
 * yields the source and a whole-number code, then ask the source for that code. The finance
 * history evaluator lets the source write the result itself, through either a stock or a block
 * request.
 */
#include "formula/functions/IndexQuoteFinance.h"

#include <cstring>

#include "app/DataRequest.h"
#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/FinanceServiceArguments.h"

namespace {

constexpr uint16_t kIndexRequestType = 0x412;
constexpr DWORD kIndexSourceOptions = 0x120000;

// The field of the main index matched to the calling source's bars: one
// bar for a one-bar request, else the whole array. The index source lives
// only for the call.
FormulaNumber* IndexField(int kind, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                          FormulaSeries* series, int* status) {
    // The caller's source is needed first, since the index source borrows its context; without it
    // the call ends with no value.
    CVqDataSource* caller = GetCallDataSource(formula, args, series, status);
    if (!caller) return SetResult(result, InvalidValue);
    DataRequest request;
    request.m_header.m_wType = kIndexRequestType;
    std::memcpy(request.m_code.m_szCode, "1A0001", 6);
    CVqDataSource index(&request, kIndexSourceOptions);
    // Attach, load, then read: the field array and the bar count are taken only after the load has
    // run with the caller's context in place.
    index.AttachContext(caller);
    index.LoadBarsForContext("", 0, nullptr);
    const FormulaNumber* values = index.GetFieldSeries(static_cast<uint16_t>(kind));
    const int count = index.GetBarCount();
    if (!values || count <= 0) return SetResult(result, InvalidValue);
    if (series && series->TestFlags(FormulaSeries::kOneBarRequest)) {
        // A one-bar request hands back a plain number, so the requested index is checked against
        // the index source's own bar count.
        const int i = series->m_nIndex;
        return SetResult(result, i >= 0 && i < count ? values[i].m_dValue : InvalidValue);
    }
    if (!series) return SetResult(result, InvalidValue);
    // The values are copied because the local index source ends with this call.
    if (FormulaNumber* out = AllocInvalid(series, count))
        for (int i = 0; i < count; ++i) out[i].m_dValue = values[i].m_dValue;
    return SetResult(result, SeriesMarker);
}

// DYNAINFO and FINANCE: N from argument 0, truncated; false (and *result
// set) when the call ends here.
bool CodeArgument(int& code, CVqDataSource*& source, FormulaNumber* result, CExpression* formula,
                  CArgumentList* args, FormulaSeries* series, int* status) {
    // Set before the checks, so each early return already leaves no value in the result and the
    // evaluators can return it as it is.
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 1, status)) return false;
    source = GetCallDataSource(formula, args, series, status);
    if (!source || MissingNode(args, 1) || !series) return false;
    FormulaSeries copy;
    // Truncation goes toward zero, so 7.9 gives code 7 and -0.5 gives 0.
    code = TruncateToInt32(EvaluateArgument(formula, args, 0, series, copy));
    return true;
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalIndexOpen) { return IndexField(1, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIndexHigh) { return IndexField(2, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIndexLow) { return IndexField(3, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIndexClose) { return IndexField(4, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIndexVol) { return IndexField(5, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIndexAmount) { return IndexField(6, result, formula, args, series, status); }

CORVEL_DECLARE_EVALUATOR(EvalIndexAdvDec) {
    (void)formula, (void)args, (void)series;
    if (status) *status = CallStatusNone;
    return SetResult(result, 0);
}

CORVEL_DECLARE_EVALUATOR(EvalCapital) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    return SetResult(result, source ? source->GetCapital().m_dValue : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalDynaInfo) {
    int code = 0;
    CVqDataSource* source = nullptr;
    if (!CodeArgument(code, source, result, formula, args, series, status)) return result;
    return SetResult(result, source->GetFinanceValue(code, 0, nullptr));
}

CORVEL_DECLARE_EVALUATOR(EvalFinance) {
    int code = 0;
    CVqDataSource* source = nullptr;
    if (!CodeArgument(code, source, result, formula, args, series, status)) return result;
    // Codes -1 to 37 reach the source. Others answer NoValue rather than the InvalidValue of a
    // call that failed its checks. As the code is truncated first, 37.9 still passes as 37 while
    // 38 does not.
    if (code < -1 || code > 37) return SetResult(result, NoValue);
    return SetResult(result, source->GetFinanceField(code).m_dValue);
}

CORVEL_DECLARE_EVALUATOR(EvalProfFin) {
    (void)formula, (void)args, (void)series;
    if (status) *status = CallStatusInvalid;
    return SetResult(result, InvalidValue);
}

// A finance history item (argument 0's text) as a series: the own or the
// named stock's, or the block's average when the caller's record names one.
CORVEL_DECLARE_EVALUATOR(EvalProfFinOn) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 1, status)) return result;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || MissingNode(args, 1) || !series) return result;
    CString field = TextConstantArgument(args, 0);
    const FinanceServiceContext context = ReadFinanceServiceContext(formula, args, series, 1, 5);
    FormulaSeries datesCopy;
    // dates may refer to datesCopy, which therefore has to stay alive until the service call below
    // has finished.
    const FormulaSeries* dates = OptionalArgument(formula, args, 3, series, datesCopy);
    const int base = IntegerArgument(formula, args, 4, series);
    if (context.m_name.IsEmpty()) {
        source->GetFinanceSeries(result, field, context.m_nFirst, context.m_nSecond, dates, base, context.m_code,
                                 series);
    } else {
        source->GetBlockFinanceSeries(result, field, context.m_nFirst, context.m_nSecond, dates, base,
                                      context.m_code, series, context.m_name);
    }
    return ServiceResult(result, series);
}

CORVEL_DECLARE_EVALUATOR(OneValidEvaluator) {
    (void)formula, (void)args, (void)series;
    if (status) *status = CallStatusNone;
    return SetResult(result, 1);
}

// Does not touch the status, where OneValidEvaluator sets it.
CORVEL_DECLARE_EVALUATOR(OneEvaluator) {
    (void)formula, (void)args, (void)series, (void)status;
    return SetResult(result, 1);
}
