// HLTCH, a linearly weighted moving average, and HLTHBQ, a stop-and-reverse
// line over the bars' high, low and close.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalWeightedAverage);
CORVEL_DECLARE_EVALUATOR(EvalStopLine);
