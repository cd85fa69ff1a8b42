/*
 * Produces series whose items carry texts, and a reference that can look ahead. STROUT and
 * DATETOSTR attach a text to single items of the output, while REFX only moves numbers. All three
 * allocate the output filled with no value and then write the items they can answer, so a skipped
 * item needs no further handling.
 */
#include "formula/functions/TextOutputFunctions.h"

#include <algorithm>
#include <cstdint>

#include "app/BarTime.h"
#include "app/NumericUtil.h"
#include "formula/CExpToken.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {
// strftime's buffer: a text of this length or more does not fit.
constexpr int kDateTextBuffer = 128;

// A new empty attachment carrying the text (kind 0); nothing without the
// host's allocator.
void AttachText(FormulaNumber& item, const char* text) {
    if (FormulaValueArray* attached = item.AttachCopy(nullptr, true)) attached->SetText(text);
}
}  // namespace

// One item per argument; a text constant's item carries its text.
CORVEL_DECLARE_EVALUATOR(EvalStrOut) {
    if (!series || !formula || !args || args->GetCount() <= 0) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    // The output has one item per argument, not per bar. The arguments are not evaluated; only
    // text constants leave a mark.
    const int count = args->GetCount();
    FormulaNumber* out = AllocInvalid(series, count);
    for (int i = 0; out && i < count; ++i) {
        const CExpToken* node = args->GetAt(i);
        if (node && node->IsText()) AttachText(out[i], node->GetText());
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDateToStr) {
    if (!series || !formula || !args || args->GetCount() <= 0) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || MissingNode(args, 2) || !args->GetAt(1)->IsText()) return SetResult(result, InvalidValue);
    const CString format = args->GetAt(1)->GetText();
    FormulaSeries copy;
    EvaluateArgument(formula, args, 0, series, copy);
    const FormulaNumber* D = copy.GetValues();
    // A plain number as the date leaves no items to format, so the call gives no value.
    if (!D) return SetResult(result, InvalidValue);
    const int count = copy.GetCount();
    FormulaNumber* out = AllocInvalid(series, count);
    const int period = source->GetPeriodType(), kind = source->GetMultiPeriodKind();
    // Starts past the leading dates without a value; later ones are not tested.
    for (int i = GetCalcStartIndex(series, LeadingInvalidCount(D, count)); out && i < count; ++i) {
        if (!out[i].AttachCopy(nullptr, true)) continue;
        // The item keeps the date as its number beside the formatted text.
        out[i].m_dValue = D[i].m_dValue;
        const CTime time = BarTimeToCTime(static_cast<DWORD>(TruncateToInt64(D[i].m_dValue)), 0, period, kind);
        CString text;
        // A date that converts to no positive time keeps an empty text, as does one whose
        // formatted text is 128 characters or longer.
        if (time.GetTime() > 0) text = time.Format(format);
        if (text.GetLength() >= kDateTextBuffer) text.Empty();
        out[i].GetAttached()->SetText(text);
    }
    return SetResult(result, SeriesMarker);
}

// X of the bar N bars later (N may be fractional: it is added before the
// truncation).
CORVEL_DECLARE_EVALUATOR(EvalRefX) {
    if (!TwoOperandCallReady(result, formula, args, series, status)) return result;
    const SeriesOperands ops(formula, args, series);
    if (!ops.A) return SetResult(result, InvalidValue);
    const int n = ops.LongerCount();
    FormulaNumber* out = AllocInvalid(series, n);
    for (int i = GetCalcStartIndex(series, 0); out && i < n; ++i) {
        // Past the end of a shorter shift series there is no shift, and the bar stays without a
        // value.
        const double shift = ops.B ? (i < ops.countB ? ops.B[i].m_dValue : InvalidValue) : ops.b;
        if (!HasValue(shift)) continue;
        // For bar 10 a shift of -2.5 gives 7.5 and reads bar 7; truncating the shift first would
        // read bar 8.
        const int64_t k = TruncateToInt64(shift + i);
        if (k >= 0 && k < ops.countA) out[i].m_dValue = ops.A[k].m_dValue;
    }
    return SetResult(result, SeriesMarker);
}
