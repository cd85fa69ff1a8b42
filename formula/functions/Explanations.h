// Explanation statements (EXPLAIN, EXPLAINEX), explanation icons on the bars
// where a condition holds (EXPLAINICON) and smoothed candles (OKLine).
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalExplain);
CORVEL_DECLARE_EVALUATOR(EvalExplainEx);
CORVEL_DECLARE_EVALUATOR(EvalExplainIcon);
CORVEL_DECLARE_EVALUATOR(EvalOKLine);
