// Parabolic stop and reverse: SAR (the stop) and SARTURN (where runs start).
#pragma once

#include <vector>

#include "formula/functions/MarketDataFunctions.h"

// The stop line over the bars for the window n, step and limit (single
// precision) and, per bar, 1 / -1 on the first bar of a rising / falling
// run, 0 where the stop moved and the previous mark elsewhere. Bars before
// n - 1 keep the no-value mark. Needs 1 <= n <= bar count.
void ComputeParabolicStop(const FormulaNumber* high, const FormulaNumber* low, const FormulaNumber* close, int bars,
                          int n, float step, float limit, std::vector<double>& stop, std::vector<double>& turn);

CORVEL_DECLARE_EVALUATOR(EvalSar);
CORVEL_DECLARE_EVALUATOR(EvalSarTurn);
