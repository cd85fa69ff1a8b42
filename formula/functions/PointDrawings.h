// Drawings of single bars: DRAWICON, DRAWTEXT, DRAWTEXTEX, DRAWNUMBER,
// POLYLINE and VERTLINE. They write the anchor price per bar and attach a
// drawing record (app/DrawingRecord.h) where the chart draws something.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalDrawIcon);
CORVEL_DECLARE_EVALUATOR(EvalDrawText);
CORVEL_DECLARE_EVALUATOR(EvalDrawTextEx);
CORVEL_DECLARE_EVALUATOR(EvalDrawNumber);
CORVEL_DECLARE_EVALUATOR(EvalPolyline);
CORVEL_DECLARE_EVALUATOR(EvalVertLine);
