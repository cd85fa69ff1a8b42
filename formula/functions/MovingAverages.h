// Moving averages: MA, DMA, EMA, WMA.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalMa);
CORVEL_DECLARE_EVALUATOR(EvalDma);
CORVEL_DECLARE_EVALUATOR(EvalEma);
CORVEL_DECLARE_EVALUATOR(EvalWma);

// A period argument that must be one number: its value truncated, or
// false when it is per-bar or missing (the call then gives no value).
bool ConstantIntArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int* value);
