#include "formula/functions/RoundingFunctions.h"

#include <cmath>
#include <cstdint>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "platform/Time.h"

namespace {

// Truncation toward zero that also holds values beyond 32 bits (AMOUNT);
// adding 0 turns -0 into 0, as an integer conversion would.
double Whole(double x) { return std::trunc(x) + 0.0; }
double Ceiling(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Fraction(double x) { return x - Whole(x); }
double Round(double x) {
    const double t = Whole(x);
    return x - t >= 0.5 ? t + 1 : t;
}

// One value of the C runtime's generator seeded with the clock's second.
int DrawRandom() {
    uint32_t state = static_cast<uint32_t>(timeutil::NowSeconds());
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// f maps a bar's value to its result; false leaves the bar without one.
template <typename F>
FormulaNumber* MapBars(F f, FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                       int* status) {
    if (TooFewArguments(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || MissingNode(args, 1) || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    BarArgument X;
    X.Load(formula, args, 0, series, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    for (int i = GetCalcStartIndex(series, 0); out && i < bars; ++i) {
        double value = 0;
        if (HasValue(X[i]) && f(X[i], value)) out[i].m_dValue = value;
    }
    return SetResult(result, SeriesMarker);
}

template <double (*F)(double)>
FormulaNumber* Rounding(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                        int* status) {
    auto f = [](double x, double& value) {
        value = F(x);
        return true;
    };
    return MapBars(f, result, formula, args, series, status);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalCeiling) { return Rounding<Ceiling>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalFloor) { return Rounding<Floor>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalIntPart) { return Rounding<Whole>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalFracPart) { return Rounding<Fraction>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalRound) { return Rounding<Round>(result, formula, args, series, status); }

// One draw per call; every bar gets it modulo its own truncated N (sign of
// the draw, so 0 .. |N| - 1). |N| below 1 leaves the bar without a value.
CORVEL_DECLARE_EVALUATOR(EvalRand) {
    bool drawn = false;
    int r = 0;
    auto f = [&](double x, double& value) {
        const int32_t n = TruncateToInt32(x);
        if (n == 0) return false;
        if (!drawn) r = DrawRandom(), drawn = true;
        value = r % n;
        return true;
    };
    return MapBars(f, result, formula, args, series, status);
}
