// Dispersion over the last N bars: AVEDEV, DEVSQ, STD, STDP, VAR, VARP.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalAveDev);
CORVEL_DECLARE_EVALUATOR(EvalDevSq);
CORVEL_DECLARE_EVALUATOR(EvalStd);
CORVEL_DECLARE_EVALUATOR(EvalStdP);
CORVEL_DECLARE_EVALUATOR(EvalVar);
CORVEL_DECLARE_EVALUATOR(EvalVarP);
