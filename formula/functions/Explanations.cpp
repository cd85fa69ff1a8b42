/*
 * Evaluates explanation statements, icon marks and smoothed candles. The statements yield 0 and
 * draw nothing. The other two work bar by bar: both obtain the data source and evaluate their
 * arguments before allocating the output, then return SeriesMarker to say that the values are in
 * the series. A failure before that returns a plain number in result.
 */
#include "formula/functions/Explanations.h"

#include <array>
#include <vector>

#include "app/DrawingRecord.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/DrawingArguments.h"

namespace {

// The explanation statements only check their argument count.
FormulaNumber* ExplainStatement(FormulaNumber* result, CArgumentList* args, int* status, int needed) {
    if ((!args || args->GetCount() < needed) && status) *status = CallStatusInvalid;
    return SetResult(result, 0);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalExplain) {
    (void)formula, (void)series;
    return ExplainStatement(result, args, status, 2);
}

CORVEL_DECLARE_EVALUATOR(EvalExplainEx) {
    (void)formula, (void)series;
    return ExplainStatement(result, args, status, 5);
}

CORVEL_DECLARE_EVALUATOR(EvalExplainIcon) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 1, 2);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 2);
    const int bars = source->GetBarCount();
    a.Spread(0, bars);
    const BYTE icon = drawing::OptionByte(a.Constant(1));
    const CExpToken* iconNode = args->GetAt(1);
    // A text argument supplies a bitmap path; a refused name gives an empty path, and the record
    // then goes without text.
    const CString path = iconNode->IsText() ? BitmapPath(iconNode->GetText()) : CString();
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double cond = a.At(0, i);
        if (!Holds(cond)) continue;
        // Set before the record is made, so the bar keeps its condition value even when no record
        // can be had.
        out[i].m_dValue = cond;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawExplainIcon);
        if (!record) continue;
        record->m_byOption[0] = icon;
        if (!path.IsEmpty()) record->SetText(path);
    }
    return SetResult(result, SeriesMarker);
}

// Smoothed candles: each bar's open is the mean of the previous smoothed
// open and close. A bar lacking a price stays empty and the next complete
// bar continues from the last complete one, so a gap never spreads.
CORVEL_DECLARE_EVALUATOR(EvalOKLine) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 5, status)) return result;
    if (MissingNode(args, 5)) return SetResult(result, 0);
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    const int bars = source ? source->GetBarCount() : 0;
    if (bars <= 0) return result;
    FormulaSeries kCopy;
    const double k = EvaluateArgument(formula, args, 0, series, kCopy);
    std::array<BarArgument, 4> price;  // O, H, L, C
    for (int j = 0; j < 4; ++j) price[j].Load(formula, args, j + 1, series, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return result;
    // Any k other than exactly 1 to 4 gives -1: the result is still a series, but with no value at
    // any bar.
    const int pick = k == 1 ? 0 : k == 2 ? 1 : k == 3 ? 2 : k == 4 ? 3 : -1;
    double O = 0, C = 0;
    bool started = false;
    for (int i = 0; i < bars; ++i) {
        const double o = price[0][i], h = price[1][i], l = price[2][i], c = price[3][i];
        if (!HasValue(o) || !HasValue(h) || !HasValue(l) || !HasValue(c)) continue;
        double H = h, L = l;
        if (!started) {
            O = o;
            // The first complete bar has no predecessor, so its own open stands: h 12, l 8, c 11
            // give C = (12 + 8 + 22) / 4 = 10.5.
            C = (h + l + 2 * c) / 4;
            started = true;
        } else {
            O = (O + C) / 2;
            // The range is widened to hold the smoothed open before C uses it. After O 10 and C
            // 10.5 the open is 10.25; with h 14, l 11, c 13, L drops to 10.25 and C = (26 + 14 +
            // 10.25) / 4 = 12.5625.
            if (O > H) H = O;
            if (O < L) L = O;
            C = (2 * c + H + L) / 4;
        }
        const double smoothed[4] = {O, H, L, C};
        if (pick >= 0) out[i].m_dValue = smoothed[pick];
    }
    return SetResult(result, SeriesMarker);
}
