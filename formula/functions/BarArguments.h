// Reading the arguments of per-bar functions: each argument is evaluated
// into its own copy of the output series and then read as exactly one value
// per bar, a constant the same on every bar and a shorter series padded
// with "no value", so that the bar loops never read outside an argument.
#pragma once

#include <algorithm>
#include <vector>

#include "app/FormulaSeries.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaValues.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"

// True (and CallStatusInvalid stored) when the list holds fewer than needed.
inline bool TooFewArguments(CArgumentList* args, int needed, int* status) {
    if (args && args->GetCount() >= needed) return false;
    if (status) *status = CallStatusInvalid;
    return true;
}

// True when any of the first `count` argument nodes is missing.
inline bool MissingNode(CArgumentList* args, int count) {
    for (int i = 0; i < count; ++i)
        if (!args || !args->GetAt(i)) return true;
    return false;
}

// The checks before a function of two operands (SeriesOperands): too few
// arguments store the refusal; no data source or bars, no formula, a
// missing node or no output series give no value. False (and *result set)
// when the call ends here.
inline bool TwoOperandCallReady(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                FormulaSeries* series, int* status) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 1, status)) return false;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    return source && source->GetBarCount() > 0 && formula && !MissingNode(args, 2) && series;
}

class BarArgument {
public:
    BarArgument() = default;
    BarArgument(const BarArgument&) = delete;
    BarArgument& operator=(const BarArgument&) = delete;

    // Evaluates argument i and reads it as `bars` values.
    void Load(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int bars);

    // A constant is one item read for every bar (the mask is 0), so it is
    // never copied out over the bars.
    double operator[](int bar) const { return m_values[bar & m_mask].m_dValue; }
    // The per-bar items of a series argument (IsSeries()).
    const FormulaNumber* Values() const { return m_values; }
    // The first bar with a value; `bars` when there is none.
    int FirstValueBar(int bars) const;
    // The evaluation's own result: SeriesMarker for a per-bar argument.
    double Scalar() const { return m_scalar; }
    bool IsSeries() const { return m_series; }

private:
    FormulaSeries m_copy;
    std::vector<FormulaNumber> m_padded;
    FormulaNumber m_constant;
    const FormulaNumber* m_values = &m_constant;
    int m_mask = 0;
    double m_scalar = InvalidValue;
    bool m_series = false;
};

// The arguments of one per-bar call, each spread over the bars, and the
// output sized to the bars and filled with "no value".
template <int kCount>
struct BarCall {
    BarArgument arg[kCount];
    FormulaNumber* out = nullptr;
    int bars = 0;
};

// Loads the arguments and sizes the output; false when the call ends here
// with *result set (SeriesMarker for a data source without bars).
// lenient: a missing node gives 0 instead of no value and the formula is
// not required.
template <int kCount>
bool PrepareBarCall(BarCall<kCount>& call, bool lenient, FormulaNumber* result, CExpression* formula,
                    CArgumentList* args, FormulaSeries* series, int* status) {
    if (TooFewArguments(args, kCount, status)) {
        SetResult(result, InvalidValue);
        return false;
    }
    if (lenient && MissingNode(args, kCount)) {
        SetResult(result, 0);
        return false;
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series || (!lenient && (!formula || MissingNode(args, kCount)))) {
        SetResult(result, InvalidValue);
        return false;
    }
    call.bars = std::max(source->GetBarCount(), 0);
    for (int k = 0; k < kCount; ++k) call.arg[k].Load(formula, args, k, series, call.bars);
    call.out = AllocInvalid(series, call.bars);
    SetResult(result, SeriesMarker);
    return call.out != nullptr;
}
