// Files a formula names by number under the extern folder: DRAWICONEX marks
// bars with the bitmap <folder>\<N>.bmp; SYSPARAM is a reserved entry that
// answers 0.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalDrawIconEx);
CORVEL_DECLARE_EVALUATOR(EvalSysParam);
