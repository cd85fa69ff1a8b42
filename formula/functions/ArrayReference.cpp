/*
 * Evaluates four formula functions: an indexed read of a series, a moving average, an option word
 * packed from text, and a constant zero. Series results are written into a bar array and announced
 * by SeriesMarker, while single numbers are returned directly. Bars without a computable value
 * stay invalid in the arrays from AllocInvalid.
 */
#include "formula/functions/ArrayReference.h"

#include <cctype>
#include <vector>

#include "app/NumericUtil.h"
#include "app/SystemUtils.h"
#include "formula/CExpToken.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {

// A piece read as atol reads it (0 without digits); saturated.
long long PieceNumber(const char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    // Digits stop counting once the value reaches 1000000000000, so a long run of them cannot
    // overflow.
    for (; *text >= '0' && *text <= '9' && value < 1000000000000LL; ++text) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

// Sum of the window's values divided by its length; false when none of
// them has a value.
bool WindowMean(const FormulaNumber* D, int from, int to, double length, double& mean) {
    FormulaNumber sum(0.0);
    bool any = false;
    for (int j = from; j <= to; ++j) {
        if (!HasValue(D[j].m_dValue)) continue;
        sum.AddNumber(D[j]);
        any = true;
    }
    // The divisor is the full length, not the number of values found: 4, no value, 8 over three
    // bars give 12 / 3 = 4.
    if (any) mean = sum.m_dValue / length;
    return any;
}

}  // namespace

// The first two pieces each select one bit, later ones act as switches: "1,2,1" gives 0x100 + 0x02
// + 0x20 + 0x80 = 0x1A2. A missing or out-of-range choice sets no bit, but a piece without digits
// reads as 0 and selects the lowest.
int OptionWordOf(const char* text) {
    std::vector<CString> pieces;
    SplitText(text, ",", pieces);
    int word = 0x100;
    const long long first = pieces.size() > 0 ? PieceNumber(pieces[0]) : -1;
    const long long second = pieces.size() > 1 ? PieceNumber(pieces[1]) : -1;
    if (first >= 0 && first <= 2) word |= 0x01 << first;
    if (second >= 0 && second <= 3) word |= 0x08 << second;
    if (pieces.size() > 2 && PieceNumber(pieces[2]) != 0) word |= 0x80;
    if (pieces.size() > 3 && PieceNumber(pieces[3]) != 0) word |= 0x100;
    return word;
}

// X at bar trunc(I), on the bars where X itself has a value.
CORVEL_DECLARE_EVALUATOR(EvalArray) {
    BarCall<2> c;
    if (!PrepareBarCall(c, true, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &I = c.arg[1];
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        if (!HasValue(X[i]) || !HasValue(I[i])) continue;
        const int64_t k = TruncateToInt64(I[i]);
        // The index is absolute and may point to a later bar than i. 2.9 reads bar 2, and -0.5
        // truncates to bar 0.
        if (k >= 0 && k < c.bars) c.out[i].m_dValue = X[static_cast<int>(k)];
    }
    return result;
}

CORVEL_DECLARE_EVALUATOR(WindowAverageEvaluator) {
    if (!TwoOperandCallReady(result, formula, args, series, status)) return result;
    const SeriesOperands ops(formula, args, series);
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    const int m = ops.LongerCount();
    FormulaNumber* out = AllocInvalid(series, m);
    if (!out) return SetResult(result, InvalidValue);
    double mean = 0;
    if (ops.A && ops.B) {
        // A period per bar; a window reaching before bar 0 gives nothing.
        const int end = std::min(ops.countA, ops.countB);
        for (int u = LeadingInvalidCount(ops.B, ops.countB); u < end; ++u) {
            const double p = ops.B[u].m_dValue;
            // A bar whose period has no value, or one below 2, counts as period 1 and copies A.
            // Period 3 at bar 5 averages bars 3 to 5.
            const int n = HasValue(p) ? TruncateToInt32(p) : 0;
            const int k = (n > 1 ? n : 1) - 1;
            if (k == 0) out[u].m_dValue = ops.A[u].m_dValue;
            else if (u - k >= 0 && WindowMean(ops.A, u - k, u, k + 1.0, mean)) out[u].m_dValue = mean;
        }
        return SetResult(result, SeriesMarker);
    }
    const FormulaNumber* D = ops.A ? ops.A : ops.B;
    const int count = ops.A ? ops.countA : ops.countB;
    // One operand is a series and the other a number, in either order; the number is the one that
    // is not SeriesMarker.
    const double period = ops.b != SeriesMarker ? ops.b : ops.a;
    // The distance back to the window's first bar. Period 3 gives 2, so with two leading invalid
    // bars the first result is at bar 4, over bars 2 to 4.
    const double c = (period > 1 ? period : 1) - 1;
    // The first full window; a period beyond the data computes nothing.
    const double first = LeadingInvalidCount(D, count) + c;
    // Compared as a double before the cast below, which a huge period would otherwise overflow.
    if (!(first < count)) return SetResult(result, SeriesMarker);
    for (int u = static_cast<int>(first); u < count; ++u) {
        if (c <= 0) {
            if (HasValue(D[u].m_dValue)) out[u].m_dValue = D[u].m_dValue;
        } else if (WindowMean(D, TruncateToInt32(u - c), u, c + 1, mean)) {
            out[u].m_dValue = mean;
        }
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(OptionWordEvaluator) {
    if (TooFewArguments(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    CExpToken* node = args->GetAt(0);
    // A missing source, series or text argument gives a plain 0, not an invalid value.
    if (!node || !source || source->GetBarCount() <= 0 || !node->IsText() || !series) return SetResult(result, 0);
    const int bars = source->GetBarCount();
    const int word = OptionWordOf(node->GetText());
    FormulaNumber* out = AllocInvalid(series, bars);
    // The word depends on the text alone, so every bar gets the same one.
    for (int i = 0; out && i < bars; ++i) out[i].m_dValue = word;
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(ZeroEvaluator) {
    (void)formula, (void)args, (void)series, (void)status;
    // The arguments are not even counted, so a call with any of them gives 0.
    return SetResult(result, 0);
}
