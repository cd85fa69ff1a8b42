/*
 * Evaluates the mathematical functions of the formula language. Functions of one argument share
 * PerBar, which applies a plain function to each bar; the crossing, remainder, negation and power
 * functions have loops of their own because of their operands. Outputs start out without value and
 * are filled only where the inputs have one, so gaps in the data stay gaps. SeriesMarker in the
 * result says that the values are in the series, while EvalMod can also answer with a single
 * number.
 */
#include "formula/functions/MathFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {
// Must run before any GetAt on the list, since it covers both a null list and one that is too
// short.
bool MissingList(CArgumentList* args, int needed, int* status) {
    if (!args || args->GetCount() < needed) {
        *status = CallStatusInvalid;
        return true;
    }
    return false;
}

// Element-wise function of one argument; a constant is spread over the bars.
template <double (*F)(double)>
FormulaNumber* PerBar(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                      int* status) {
    if (MissingList(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    // An argument that is no series leaves the copy empty; filling it with the constant lets one
    // loop serve both cases.
    if (!copy.GetValues()) copy.Alloc(bars, x);
    const FormulaNumber* X = copy.GetValues();
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out || !X) return SetResult(result, SeriesMarker);
    // A series can be shorter than the chart. The bars past its end keep no value.
    const int end = std::min(bars, copy.GetCount());
    for (int i = GetCalcStartIndex(series, 0); i < end; ++i)
        if (HasValue(X[i].m_dValue)) out[i].m_dValue = F(X[i].m_dValue);
    return SetResult(result, SeriesMarker);
}

// Subtracting from 0 keeps a zero as a plain 0, where a unary minus would give a negative zero.
double Reverse(double x) { return 0 - x; }
double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Tan(double x) { return std::tan(x); }
double Exp(double x) { return std::exp(x); }
double Sqrt(double x) { return std::sqrt(x); }
// The base is 2.71828 as written, not e to full precision.
double Ln(double x) { return std::log(x) / std::log(2.71828); }
double Log10(double x) { return std::log(x) / std::log(10.0); }
}  // namespace

// Works on the whole parts of both numbers: 7.9 and 3.2 give 7 % 3 = 1. The sign follows the first
// operand, so -7 and 3 give -1. INT_MIN with -1 is answered as 0 without dividing, because that
// quotient does not fit an int and the operation is undefined in C++.
bool IntegerRemainder(double a, double b, double* remainder) {
    const int32_t x = TruncateToInt32(a);
    const int32_t y = TruncateToInt32(b);
    // Tested after truncation, so a divisor such as 0.5 is refused as well. The output parameter
    // is then left unwritten, and callers must look at the return value first.
    if (y == 0) return false;
    *remainder = (x == INT_MIN && y == -1) ? 0 : x % y;
    return true;
}

// Marks with 1 the bars where the first operand rises above the second, and with 0 the other bars
// that can be judged. A fall below is not marked. Either operand may be a constant, which then
// acts as a fixed level.
CORVEL_DECLARE_EVALUATOR(EvalCross) {
    if (MissingList(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !args->GetAt(1) || !series || source->GetBarCount() <= 0)
        return SetResult(result, InvalidValue);
    const SeriesOperands ops(formula, args, series);
    const double a = ops.a, b = ops.b;
    const FormulaNumber *A = ops.A, *B = ops.B;
    // Two constants can never cross, so at least one operand has to be a series.
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    const int countA = ops.countA, countB = ops.countB;
    FormulaNumber* out = AllocInvalid(series, ops.LongerCount());
    if (!out) return SetResult(result, InvalidValue);
    if (A && B) {
        // A crossing needs the bar before as well. If A has its first value at bar 4 and B at bar
        // 9, the first bar that can be judged is 10.
        const int first = 1 + std::max(LeadingInvalidCount(A, countA), LeadingInvalidCount(B, countB));
        const int end = std::min(countA, countB);
        // The lower limit of 1 protects the reads at i - 1, whatever start index comes back.
        for (int i = std::max(GetCalcStartIndex(series, first), 1); i < end; ++i) {
            const double a0 = A[i - 1].m_dValue, b0 = B[i - 1].m_dValue, a1 = A[i].m_dValue, b1 = B[i].m_dValue;
            if (!HasValue(a0) || !HasValue(b0) || !HasValue(a1) || !HasValue(b1)) continue;
            // Equality counts as below on the earlier bar but not as above on the later one. If A
            // goes 4, 5, 6 against a steady 5, the touch gives 0 and the next bar gives 1, so a
            // crossing with a touch is reported once.
            out[i].m_dValue = (a0 <= b0 && a1 > b1) ? 1 : 0;
        }
    } else if (A) {
        for (int i = std::max(GetCalcStartIndex(series, 1 + LeadingInvalidCount(A, countA)), 1); i < countA; ++i) {
            const double a0 = A[i - 1].m_dValue, a1 = A[i].m_dValue;
            if (!HasValue(a0) || !HasValue(a1)) continue;
            out[i].m_dValue = (a0 <= b && a1 > b) ? 1 : 0;
        }
    } else {
        for (int i = std::max(GetCalcStartIndex(series, 1 + LeadingInvalidCount(B, countB)), 1); i < countB; ++i) {
            const double b0 = B[i - 1].m_dValue, b1 = B[i].m_dValue;
            if (!HasValue(b0) || !HasValue(b1)) continue;
            // The same test seen from B: the constant rises above the series when the series falls
            // below it. With A at 10, B going from 10 to 9 gives 1.
            out[i].m_dValue = (b0 >= a && b1 < a) ? 1 : 0;
        }
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalMod) {
    if (MissingList(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !args->GetAt(1)) return SetResult(result, InvalidValue);
    // Shared by the two cases that end in one number; a missing operand or a zero divisor gives no
    // value.
    auto single = [&](double a, double b) {
        double r = 0;
        if (!HasValue(a) || !HasValue(b) || !IntegerRemainder(a, b, &r)) return SetResult(result, InvalidValue);
        return SetResult(result, r);
    };
    // For a one-bar request each operand is evaluated at that bar alone, so no output series is
    // allocated.
    if (series && series->TestFlags(FormulaSeries::kOneBarRequest)) {
        const double a = OneBarValue(formula, args->GetAt(0), series);
        const double b = OneBarValue(formula, args->GetAt(1), series);
        return single(a, b);
    }
    const SeriesOperands ops(formula, args, series);
    const double a = ops.a, b = ops.b;
    const FormulaNumber *A = ops.A, *B = ops.B;
    // Two constants need no output series, which is why a null series is refused only after this
    // line.
    if (!ops.AnySeries()) return single(a, b);
    if (!series) return SetResult(result, InvalidValue);
    const int countA = ops.countA, countB = ops.countB;
    const int count = ops.LongerCount();
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        // The output is as long as the longer operand, but the remainder needs both; the bars past
        // the shorter one keep no value.
        if ((A && i >= countA) || (B && i >= countB)) break;
        const double x = A ? A[i].m_dValue : a;
        const double y = B ? B[i].m_dValue : b;
        double r = 0;
        if (HasValue(x) && HasValue(y) && IntegerRemainder(x, y, &r)) out[i].m_dValue = r;
    }
    return SetResult(result, SeriesMarker);
}

// Gives 1 for a value of exactly 0 and 0 for any other value, including negative ones and
// fractions.
CORVEL_DECLARE_EVALUATOR(EvalNot) {
    if (MissingList(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !series || source->GetBarCount() <= 0)
        return SetResult(result, InvalidValue);
    FormulaSeries copy;
    EvaluateArgument(formula, args, 0, series, copy);
    const FormulaNumber* X = copy.GetValues();
    // The output takes its length from the argument, so the argument has to be a series.
    if (!X) return SetResult(result, InvalidValue);
    const int count = copy.GetCount();
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i)
        if (HasValue(X[i].m_dValue)) out[i].m_dValue = X[i].m_dValue == 0 ? 1 : 0;
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalPow) {
    if (MissingList(args, 2, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !args->GetAt(1) || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    FormulaSeries xCopy, yCopy;
    const double x = EvaluateArgument(formula, args, 0, series, xCopy);
    const double y = EvaluateArgument(formula, args, 1, series, yCopy);
    // A constant base or exponent becomes a series, so any mix of constants and series runs
    // through the same loop.
    if (!xCopy.GetValues()) xCopy.Alloc(bars, x);
    if (!yCopy.GetValues()) yCopy.Alloc(bars, y);
    const FormulaNumber* X = xCopy.GetValues();
    const FormulaNumber* Y = yCopy.GetValues();
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out || !X || !Y) return SetResult(result, SeriesMarker);
    // Limited to the shortest of the chart and both operands, so neither array is read past its
    // end.
    const int end = std::min({bars, xCopy.GetCount(), yCopy.GetCount()});
    for (int i = GetCalcStartIndex(series, 0); i < end; ++i)
        if (HasValue(X[i].m_dValue) && HasValue(Y[i].m_dValue)) out[i].m_dValue = std::pow(X[i].m_dValue, Y[i].m_dValue);
    return SetResult(result, SeriesMarker);
}

// The function is a template argument, so each of these evaluators gets its own loop with the same
// handling of gaps and constants.
CORVEL_DECLARE_EVALUATOR(EvalReverse) { return PerBar<Reverse>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSgn) { return PerBar<Sign>(result, formula, args, series, status); }
// This and the next five evaluators use radians, as the C++ standard library does.
CORVEL_DECLARE_EVALUATOR(EvalAcos) { return PerBar<Acos>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalAsin) { return PerBar<Asin>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalAtan) { return PerBar<Atan>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalCos) { return PerBar<Cos>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSin) { return PerBar<Sin>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalTan) { return PerBar<Tan>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalExp) { return PerBar<Exp>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSqrt) { return PerBar<Sqrt>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalLn) { return PerBar<Ln>(result, formula, args, series, status); }
// This is the base 10 logarithm, about 3 for 1000; the natural one is EvalLn.
CORVEL_DECLARE_EVALUATOR(EvalLog) { return PerBar<Log10>(result, formula, args, series, status); }
