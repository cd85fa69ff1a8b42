// Signal filters and bar markers: FILTER, COUNTEX, BARSTATUS, DATATYPE and
// BUYSELL (stop-and-reverse buy and sell marks).
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalFilter);
CORVEL_DECLARE_EVALUATOR(EvalCountEx);
CORVEL_DECLARE_EVALUATOR(EvalBarStatus);
CORVEL_DECLARE_EVALUATOR(EvalDataType);
CORVEL_DECLARE_EVALUATOR(EvalBuySell);
