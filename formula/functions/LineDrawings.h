// Line and bar drawings: DRAWLINE, STICKLINE, PARTLINE, DRAWSL, PKLINE,
// ANGLELINE and CM with its volume-by-price distribution.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

class CVqDataSource;
struct FormulaValueArray;

CORVEL_DECLARE_EVALUATOR(EvalDrawLine);
CORVEL_DECLARE_EVALUATOR(EvalStickLine);
CORVEL_DECLARE_EVALUATOR(EvalPartLine);
CORVEL_DECLARE_EVALUATOR(EvalDrawSlopeLine);
CORVEL_DECLARE_EVALUATOR(EvalPriceBar);
CORVEL_DECLARE_EVALUATOR(EvalAngleLine);
CORVEL_DECLARE_EVALUATOR(EvalVolumeProfile);

// Fills the rows of a volume-profile record (its items, one per pixel row
// of the figure) with the volume of the bars before the reference bar
// spread over their price range, and sets the record's number to the
// largest row (at least 1). barCount bounds the bars read; lookBack limits
// the bars taken; mode 0 spreads each bar as a triangle, mode 1 evenly;
// [first, end) is the displayed range that sets the price scale.
void BuildVolumeProfile(FormulaValueArray* record, CVqDataSource* source, int barCount, int lookBack, int mode,
                        int first, int end, int reference);
