// The absolute bar reference ARRAY and three evaluators that the function
// table lists under no name: a window average whose period may be either
// argument, an option word read from a text, and a constant 0.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalArray);
CORVEL_DECLARE_EVALUATOR(WindowAverageEvaluator);
CORVEL_DECLARE_EVALUATOR(OptionWordEvaluator);
CORVEL_DECLARE_EVALUATOR(ZeroEvaluator);

// The option word of a text of up to four comma-separated numbers.
int OptionWordOf(const char* text);
