// Zig-zag and turning points: ZIG, FLATZIG, PEAK, PEAKBARS, TROUGH,
// TROUGHBARS and their absolute-threshold forms ending in A.
#pragma once

#include <cstdint>
#include <vector>

#include "formula/functions/MarketDataFunctions.h"

// A turn: its bar and the input value there, in single precision.
struct TurningPoint {
    int32_t bar;
    float value;
};

// Append the turning points of x[0 .. count - 1] to the list: bar 0 first,
// then each extreme confirmed by a move beyond the threshold (N percent of
// the current value, or N units), then the last bar. Nothing for null input.
int FindTurningPointsPercent(const double* x, int count, float n, std::vector<TurningPoint>* points);
int FindTurningPointsAbsolute(const double* x, int count, float n, std::vector<TurningPoint>* points);

CORVEL_DECLARE_EVALUATOR(EvalZig);
CORVEL_DECLARE_EVALUATOR(EvalZigA);
CORVEL_DECLARE_EVALUATOR(EvalFlatZig);
CORVEL_DECLARE_EVALUATOR(EvalFlatZigA);
CORVEL_DECLARE_EVALUATOR(EvalPeak);
CORVEL_DECLARE_EVALUATOR(EvalPeakA);
CORVEL_DECLARE_EVALUATOR(EvalPeakBars);
CORVEL_DECLARE_EVALUATOR(EvalPeakBarsA);
CORVEL_DECLARE_EVALUATOR(EvalTrough);
CORVEL_DECLARE_EVALUATOR(EvalTroughA);
CORVEL_DECLARE_EVALUATOR(EvalTroughBars);
CORVEL_DECLARE_EVALUATOR(EvalTroughBarsA);
