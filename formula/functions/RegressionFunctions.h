// Least-squares line through the last N bars: FORCAST, SLOPE.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalForcast);
CORVEL_DECLARE_EVALUATOR(EvalSlope);
