// Reference and window functions: REF, HHV, LLV, HHVBARS, LLVBARS, COUNT,
// SUM, SUMBARS, BACKSET.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

// Number of leading entries without a value (the index of the first value);
// count when there is none, 0 for a null array.
int LeadingInvalidCount(const FormulaNumber* items, int count);

CORVEL_DECLARE_EVALUATOR(EvalRef);
CORVEL_DECLARE_EVALUATOR(EvalHhv);
CORVEL_DECLARE_EVALUATOR(EvalLlv);
CORVEL_DECLARE_EVALUATOR(EvalHhvBars);
CORVEL_DECLARE_EVALUATOR(EvalLlvBars);
CORVEL_DECLARE_EVALUATOR(EvalCount);
CORVEL_DECLARE_EVALUATOR(EvalSum);
CORVEL_DECLARE_EVALUATOR(EvalSumBars);
CORVEL_DECLARE_EVALUATOR(EvalBackSet);
