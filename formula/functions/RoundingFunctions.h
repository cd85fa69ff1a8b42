// Rounding and random numbers: CEILING, FLOOR, INTPART, FRACPART, ROUND,
// RAND.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalCeiling);
CORVEL_DECLARE_EVALUATOR(EvalFloor);
CORVEL_DECLARE_EVALUATOR(EvalIntPart);
CORVEL_DECLARE_EVALUATOR(EvalFracPart);
CORVEL_DECLARE_EVALUATOR(EvalRound);
CORVEL_DECLARE_EVALUATOR(EvalRand);
