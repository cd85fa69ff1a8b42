// Backgrounds and regions: DRAWBKBMP, DRAWGBKFOX, DRAWGBK and FILLRGN. They
// write their values per bar and attach drawing records (app/DrawingRecord.h)
// for the chart's background pictures, colour runs and filled regions.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalDrawBackBitmap);
CORVEL_DECLARE_EVALUATOR(EvalDrawGradientBack);
CORVEL_DECLARE_EVALUATOR(EvalDrawBackground);
CORVEL_DECLARE_EVALUATOR(EvalFillRegion);
