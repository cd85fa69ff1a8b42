// Bar counters and the smoothed average: BARSCOUNT, BARSLAST, BARSSINCE,
// LAST, SMA.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalBarsCount);
CORVEL_DECLARE_EVALUATOR(EvalBarsLast);
CORVEL_DECLARE_EVALUATOR(EvalBarsSince);
CORVEL_DECLARE_EVALUATOR(EvalLast);
CORVEL_DECLARE_EVALUATOR(EvalSma);

class CExpToken;

// Whether two nodes are SMA calls whose N and M are numbers or parameters
// and whose X evaluates to the same values whenever it is evaluated (a
// plain calculation, SameCalculation.h); `depth` receives how many node
// levels the evaluation of one of them nests.
bool SmaCallsSideBySide(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth);

// Evaluates two such calls (each X first, in order) into their series,
// then runs both recursions in one loop: each series and value as the call
// alone leaves them. False, and nothing evaluated, when a call would stop
// before evaluating its X: the caller evaluates them one by one.
bool EvaluateSmaSideBySide(CExpression* formula, CArgumentList* const (&args)[2], FormulaSeries* const (&series)[2],
                           double (&value)[2]);
