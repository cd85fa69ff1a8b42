// Data beyond the stock's own bars: the main index's bars (INDEXO ...
// INDEXA), the share capital, one value of the real-time quote (DYNAINFO),
// one value of the finance record (FINANCE), and the constant answers.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

class CVqDataSource;

CORVEL_DECLARE_EVALUATOR(EvalIndexOpen);
CORVEL_DECLARE_EVALUATOR(EvalIndexHigh);
CORVEL_DECLARE_EVALUATOR(EvalIndexLow);
CORVEL_DECLARE_EVALUATOR(EvalIndexClose);
CORVEL_DECLARE_EVALUATOR(EvalIndexVol);
CORVEL_DECLARE_EVALUATOR(EvalIndexAmount);
CORVEL_DECLARE_EVALUATOR(EvalIndexAdvDec);  // INDEXADV, INDEXDEC: 0
CORVEL_DECLARE_EVALUATOR(EvalCapital);
CORVEL_DECLARE_EVALUATOR(EvalDynaInfo);
CORVEL_DECLARE_EVALUATOR(EvalFinance);
CORVEL_DECLARE_EVALUATOR(EvalProfFin);  // refused: status 0, no value
CORVEL_DECLARE_EVALUATOR(EvalProfFinOn);

// Constant answers for table entries that need one (no name of their own):
// 1 with the status set to "valid", and plain 1.
CORVEL_DECLARE_EVALUATOR(OneValidEvaluator);
CORVEL_DECLARE_EVALUATOR(OneEvaluator);
