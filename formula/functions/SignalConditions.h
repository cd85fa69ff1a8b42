// Conditions and signal filters: BETWEEN (RANGE), LONGCROSS, VALUEWHEN,
// FILTERX, ALTFILTER.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalBetween);
CORVEL_DECLARE_EVALUATOR(EvalLongCross);
CORVEL_DECLARE_EVALUATOR(EvalValueWhen);
CORVEL_DECLARE_EVALUATOR(EvalFilterX);
CORVEL_DECLARE_EVALUATOR(EvalAltFilter);
