/*
 * Evaluates a bar-by-bar choice, the direction of a bar, the absolute value and the larger or
 * smaller of two operands. An evaluator answers either with a scalar in result or with a filled
 * series and SeriesMarker in result, and callers tell the two apart by that marker. BarDirection,
 * EvalAbs and Choose work out just the bar at m_nIndex when the series carries kOneBarRequest,
 * while EvalIf always works on whole series. Operands are evaluated with the same FormulaSeries
 * that later takes the output, so they are fetched before the output is allocated.
 */
#include "formula/functions/ConditionFunctions.h"

#include <algorithm>
#include <cmath>

#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"

// A scalar passes straight through. For a filled series the current index is checked against its
// count, and an index outside it gives InvalidValue instead of a read past the array.
double OneBarValue(CExpression* formula, CExpToken* node, FormulaSeries* series) {
    const double v = formula->Evaluate(node, series);
    if (v != SeriesMarker || !series->GetValues()) return v;
    const int i = series->m_nIndex;
    const double item = (i >= 0 && i < series->GetCount()) ? series->GetValues()[i].m_dValue : InvalidValue;
    // The item has to be read before this call, which releases the array it lies in. It also
    // leaves the series empty for the next operand, as Choose evaluates two in a row with it.
    series->Free();
    return item;
}

// Both branches are evaluated in full before anything is chosen, so an argument is worked out even
// if no bar picks it.
CORVEL_DECLARE_EVALUATOR(EvalIf) {
    if (!args || args->GetCount() < 3) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !args->GetAt(0) || !args->GetAt(1) || !args->GetAt(2) || !formula || !series)
        return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    FormulaSeries copies[3];
    for (int k = 0; k < 3; ++k) {
        const double v = EvaluateArgument(formula, args, k, series, copies[k]);
        // A scalar argument is spread over all bars, so that the loop below can index three arrays
        // alike: a constant 5 as second argument becomes an array of fives.
        if (!copies[k].GetValues()) copies[k].Alloc(bars, v);
    }
    const FormulaNumber* C = copies[0].GetValues();
    const FormulaNumber* A = copies[1].GetValues();
    const FormulaNumber* B = copies[2].GetValues();
    if (!C || !A || !B) {
        AllocInvalid(series, bars);
        return SetResult(result, SeriesMarker);
    }
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(bars);
    if (!out) return SetResult(result, SeriesMarker);
    // The result ends with the shortest operand. With 100 bars and a condition of 80 items end is
    // 80, and bars 80 to 99 are marked as having no value. The floor at 0 matters because
    // std::clamp on the next line needs an upper bound not below its lower one.
    const int end = std::max(0, std::min({bars, copies[0].GetCount(), copies[1].GetCount(), copies[2].GetCount()}));
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, end);
    MarkNoValue(out, 0, start);
    for (int i = start; i < end; ++i) {
        const double c = C[i].m_dValue;
        // A condition of 0 takes the third argument and any other value, -1 included, the second.
        // A condition without a value gives none, even when both branches have one.
        out[i].m_dValue = !HasValue(c) ? InvalidValue : c == 0 ? B[i].m_dValue : A[i].m_dValue;
    }
    MarkNoValue(out, end, bars);
    return SetResult(result, SeriesMarker);
}

namespace {
enum class Direction { kUp, kDown, kEqual };

// The arguments serve only to find the data source; the prices come from its open and close
// fields. The calculation start index is not consulted, so a full request tests the bars from 0
// on.
FormulaNumber* BarDirection(Direction d, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                            FormulaSeries* series, int* status) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    const FormulaNumber* open = source ? source->GetFieldSeries(CVqDataSource::kOpen) : nullptr;
    const FormulaNumber* close = source ? source->GetFieldSeries(CVqDataSource::kClose) : nullptr;
    const int bars = source ? source->GetBarCount() : 0;
    if (!open || !close || bars <= 0 || !series) return SetResult(result, InvalidValue);
    // The comparison is exact, without a tolerance: open and close both at 10 give 1 for kEqual
    // and 0 for the other two.
    auto test = [d](double c, double o) -> double {
        switch (d) {
        case Direction::kUp: return c > o ? 1 : 0;
        case Direction::kDown: return c < o ? 1 : 0;
        default: return c == o ? 1 : 0;
        }
    };
    if (series->TestFlags(FormulaSeries::kOneBarRequest)) {
        const int i = series->m_nIndex;
        if (i < 0 || i >= bars || !HasValue(close[i].m_dValue) || !HasValue(open[i].m_dValue))
            return SetResult(result, InvalidValue);
        return SetResult(result, test(close[i].m_dValue, open[i].m_dValue));
    }
    // The array starts out without values, so the loop can simply pass over a bar that lacks its
    // open or close.
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = 0; i < bars; ++i)
        if (HasValue(close[i].m_dValue) && HasValue(open[i].m_dValue)) out[i].m_dValue = test(close[i].m_dValue, open[i].m_dValue);
    return SetResult(result, SeriesMarker);
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalIsUp) { return BarDirection(Direction::kUp, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIsDown) { return BarDirection(Direction::kDown, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIsEqual) { return BarDirection(Direction::kEqual, result, formula, args, series, status); }

CORVEL_DECLARE_EVALUATOR(EvalAbs) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !args->GetAt(0) || !formula || !series) return SetResult(result, InvalidValue);
    if (series->TestFlags(FormulaSeries::kOneBarRequest)) {
        const double v = OneBarValue(formula, args->GetAt(0), series);
        return SetResult(result, HasValue(v) ? std::fabs(v) : InvalidValue);
    }
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    // Has to come before the scalar exit below, or fabs would be taken of the no-value marker.
    if (x == InvalidValue) return SetResult(result, InvalidValue);
    const FormulaNumber* X = copy.GetValues();
    if (!X) return SetResult(result, std::fabs(x));
    // The output is as long as the operand, which need not be the source's bar count.
    const int count = copy.GetCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(count);
    if (!out) return SetResult(result, InvalidValue);
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, count);
    MarkNoValue(out, 0, start);
    for (int i = start; i < count; ++i) {
        const double v = X[i].m_dValue;
        out[i].m_dValue = HasValue(v) ? std::fabs(v) : InvalidValue;
    }
    return SetResult(result, SeriesMarker);
}

namespace {
FormulaNumber* Choose(bool maximum, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                      FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !args->GetAt(0) || !args->GetAt(1) || !formula || !series) return SetResult(result, InvalidValue);
    // The first operand when strictly greater (smaller), else the second.
    auto choose = [maximum](double a, double b) { return (maximum ? a > b : a < b) ? a : b; };
    if (series->TestFlags(FormulaSeries::kOneBarRequest)) {
        // Both calls share the series. This works because OneBarValue releases whatever the first
        // operand left in it.
        const double a = OneBarValue(formula, args->GetAt(0), series);
        const double b = OneBarValue(formula, args->GetAt(1), series);
        return SetResult(result, HasValue(a) && HasValue(b) ? choose(a, b) : InvalidValue);
    }
    const SeriesOperands ops(formula, args, series);
    const double a = ops.a, b = ops.b;
    const FormulaNumber *A = ops.A, *B = ops.B;
    // Two scalars give a scalar, so a constant expression does not allocate a series.
    if (!ops.AnySeries()) return SetResult(result, HasValue(a) && HasValue(b) ? choose(a, b) : InvalidValue);
    const int countA = ops.countA, countB = ops.countB;
    const int size = ops.LongerCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(size);
    if (!out) return SetResult(result, InvalidValue);
    // The bars [start, end) have a result; the others none.
    const int start = std::max(GetCalcStartIndex(series, 0), 0);
    // If an operand reports SeriesMarker but has no array, none of the branches below runs. Then
    // end stays equal to start and the two MarkNoValue calls cover the whole output.
    int end = start;
    auto pick = [](bool valid, double value) { return valid ? value : InvalidValue; };
    if (A && B) {
        // With 100 and 80 items and start 10 the bars 10 to 79 get a result, while 0 to 9 and 80
        // to 99 get none. The max with start makes the range empty when the operands end before
        // it.
        end = std::max(start, std::min(countA, countB));
        for (int i = start; i < end; ++i) {
            const double x = A[i].m_dValue, y = B[i].m_dValue;
            out[i].m_dValue = pick(HasValue(x) && HasValue(y), choose(x, y));
        }
    } else if (A && b != SeriesMarker) {
        end = std::max(start, countA);
        for (int i = start; i < end; ++i) out[i].m_dValue = pick(HasValue(A[i].m_dValue), choose(A[i].m_dValue, b));
    } else if (B && a != SeriesMarker) {
        end = std::max(start, countB);
        for (int i = start; i < end; ++i) out[i].m_dValue = pick(HasValue(B[i].m_dValue), choose(a, B[i].m_dValue));
    }
    // AllocForOverwrite leaves the items unset, so whatever the loops did not write must be marked
    // here. Both bounds are cut to size because start is not limited by it and may lie past the
    // end.
    MarkNoValue(out, 0, std::min(start, size));
    MarkNoValue(out, std::min(end, size), size);
    return SetResult(result, SeriesMarker);
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalMax) { return Choose(true, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalMin) { return Choose(false, result, formula, args, series, status); }

// Compares just the two scalars, so the series must carry a one-bar request. If both calls
// answered with SeriesMarker, they would compare equal and give 1 whatever the prices are.
int IsBarUpOrFlat(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status) {
    FormulaNumber close, open;
    EvalClose(&close, formula, args, series, status);
    EvalOpen(&open, formula, args, series, status);
    return open.m_dValue <= close.m_dValue ? 1 : 0;
}
