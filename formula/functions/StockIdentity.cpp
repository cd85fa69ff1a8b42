/*
 * Answers questions about the stock a formula runs on and turns numbers into texts. The stock
 * functions ask the call's data source directly. NUMTOSTR and ARRAYNUMTOSTR share
 * PrepareNumberText, which loads the number per bar, fixes the decimals and allocates the output;
 * they differ in which bars they format and where the text goes.
 */
#include "formula/functions/StockIdentity.h"

#include <algorithm>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/StringFunctions.h"

namespace {

// The number of decimals: below 0 counts as 0 and above 20 as 20, so the
// formatter never sees a negative or absurd precision.
int Decimals(double m) { return std::clamp(TruncateToInt32(m), 0, 20); }

// 3.14159 with 2 decimals gives "3.14". The precision must already be limited by Decimals.
CString FormatNumber(double v, int decimals) { return CString::Formatted("%.*f", decimals, v); }

// The checks and arguments shared by the two number texts: the value of X
// per bar, the decimals, the output sized to the bars. False (and *result
// set) when the call ends here.
bool PrepareNumberText(BarArgument& x, int& decimals, int& bars, FormulaNumber*& out, FormulaNumber* result,
                       CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status) {
    // The invalid result is set first, so the early exits that only return false already carry it;
    // the others replace it with 0.
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 2, status)) return false;
    if (MissingNode(args, 2)) {
        SetResult(result, 0);
        return false;
    }
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return false;
    bars = std::max(source->GetBarCount(), 0);
    x.Load(formula, args, 0, series, bars);
    FormulaSeries mCopy;
    const double m = EvaluateArgument(formula, args, 1, series, mCopy);
    // Values in the scratch series show that the argument was a series rather than one number.
    if (mCopy.GetValues()) {  // the number of decimals must be a constant
        SetResult(result, 0);
        return false;
    }
    decimals = Decimals(m);
    // The allocation can fail and the function still returns true, so both callers test out before
    // they write a text.
    out = AllocInvalid(series, bars);
    SetResult(result, SeriesMarker);
    return true;
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalCategory) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    return SetResult(result, source ? source->GetMarketKindCode() : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalStkLabel) {
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return SetResult(result, InvalidValue);
    return PublishText(result, series, source, source->GetCodeText().view());
}

CORVEL_DECLARE_EVALUATOR(EvalStkInBlock) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 2, status)) return result;
    if (MissingNode(args, 2)) return SetResult(result, 0);
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return result;
    // Both texts are held as local strings, so the pointers passed to IsInBlock stay valid during
    // the call.
    const std::string code = TextArgument(formula, args, 0, series);
    const std::string block = TextArgument(formula, args, 1, series);
    return SetResult(result, source->IsInBlock(code.c_str(), block.c_str()));
}

CORVEL_DECLARE_EVALUATOR(EvalNumToStr) {
    BarArgument x;
    int decimals = 0, bars = 0;
    FormulaNumber* out = nullptr;
    if (!PrepareNumberText(x, decimals, bars, out, result, formula, args, series, status)) return result;
    if (bars <= 0) return result;
    // Only the newest bar is formatted, and its text is stored at index 0 whatever the bar count.
    // With no value there, the result is 0 instead of a series.
    const double v = x[bars - 1];
    if (!HasValue(v)) return SetResult(result, 0);
    if (out) series->SetTextAt(FormatNumber(v, decimals), 0);
    return result;
}

CORVEL_DECLARE_EVALUATOR(EvalArrayNumToStr) {
    BarArgument x;
    int decimals = 0, bars = 0;
    FormulaNumber* out = nullptr;
    if (!PrepareNumberText(x, decimals, bars, out, result, formula, args, series, status)) return result;
    // Each text goes to its own bar. A bar without a value gets none, and the result stays
    // SeriesMarker even if no bar has one.
    for (int i = 0; out && i < bars; ++i)
        if (HasValue(x[i])) series->SetTextAt(FormatNumber(x[i], decimals), i);
    return result;
}
