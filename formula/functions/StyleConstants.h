// Style, colour and line constants (STICK ... COLORRED ... DASHDOTDOT) and
// the colour builder RGB. Each reports its attribute kind (0 style, 1
// colour, 2 line style) in the series' current index.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

// One evaluator per constant, by name; null for a name that is no constant.
BuiltinEvaluator FindStyleConstant(const char* name);
CORVEL_DECLARE_EVALUATOR(EvalRgb);
