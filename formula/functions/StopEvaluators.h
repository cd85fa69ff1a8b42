// The stop lines of a trading system: a long stop trailing below the price
// and a short stop trailing above it. Both evaluators write the two lines
// into their own copies of the line arguments and return one of them; they
// carry no name in the formula language.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

// Arguments: line choice (0 = short), first bar N, band B, band factor,
// long line, short line, long price, starting direction, short price.
CORVEL_DECLARE_EVALUATOR(TrailingStopEvaluator);
// Arguments: line choice (0 = short), start bar, risk factor, factor, risk
// divisor k, long line, short line, range output, high, low, close, open,
// sensitivity m.
CORVEL_DECLARE_EVALUATOR(TrendStopEvaluator);
