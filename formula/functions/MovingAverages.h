// Moving averages: MA, DMA, EMA, WMA.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

class CExpToken;

CORVEL_DECLARE_EVALUATOR(EvalMa);
CORVEL_DECLARE_EVALUATOR(EvalDma);
CORVEL_DECLARE_EVALUATOR(EvalEma);
CORVEL_DECLARE_EVALUATOR(EvalWma);

// A period argument that must be one number: its value truncated, or
// false when it is per-bar or missing (the call then gives no value).
bool ConstantIntArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int* value);

// Whether two nodes are EMA calls over the same calculation with periods
// that are numbers or parameters; `depth` receives how many node levels
// the evaluation of one of them nests.
bool EmaCallsSideBySide(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth);

// Evaluates two such calls (their arguments) into their series in one pass
// over the bars, each series and value as the call alone leaves them. False,
// and nothing evaluated, when a call would stop before its pass: the caller
// evaluates them one by one.
bool EvaluateEmaSideBySide(CExpression* formula, CArgumentList* const (&args)[2], FormulaSeries* const (&series)[2],
                           double (&value)[2]);
