// Parabolic stop and reverse: SAR (the stop) and SARTURN (where runs start).
#pragma once

#include "formula/functions/MarketDataFunctions.h"

// Writes the stop line over the bars for the window n, step and limit
// (single precision) from bar n - 1 on and, when turn is given, per bar 1 /
// -1 on the first bar of a rising / falling run, 0 where the stop moved and
// the previous mark elsewhere. Needs 1 <= n <= bar count.
void ComputeParabolicStop(const FormulaNumber* high, const FormulaNumber* low, const FormulaNumber* close, int bars,
                          int n, float step, float limit, FormulaNumber* stop, FormulaNumber* turn);

CORVEL_DECLARE_EVALUATOR(EvalSar);
CORVEL_DECLARE_EVALUATOR(EvalSarTurn);
