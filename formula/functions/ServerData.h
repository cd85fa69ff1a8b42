// DISPSRVDATA: per-date values the server sent for the stock (host arrays 1
// and 2) shown on the newest bars, or a colour box of four values on the
// last bar.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalDispSrvData);
