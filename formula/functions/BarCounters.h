// Bar counters and the smoothed average: BARSCOUNT, BARSLAST, BARSSINCE,
// LAST, SMA.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalBarsCount);
CORVEL_DECLARE_EVALUATOR(EvalBarsLast);
CORVEL_DECLARE_EVALUATOR(EvalBarsSince);
CORVEL_DECLARE_EVALUATOR(EvalLast);
CORVEL_DECLARE_EVALUATOR(EvalSma);
