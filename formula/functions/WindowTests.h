// Window tests, the missing value and bar positions: EXIST (ANY), EVERY
// (ALL), ISNULL, NULL, ISLASTBAR, BARPOS, DATACOUNT.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalExist);
CORVEL_DECLARE_EVALUATOR(EvalEvery);
CORVEL_DECLARE_EVALUATOR(EvalIsNull);
CORVEL_DECLARE_EVALUATOR(EvalNull);
CORVEL_DECLARE_EVALUATOR(EvalIsLastBar);
CORVEL_DECLARE_EVALUATOR(EvalBarPos);
CORVEL_DECLARE_EVALUATOR(EvalDataCount);
