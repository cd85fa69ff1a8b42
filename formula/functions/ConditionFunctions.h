// Condition and basic math functions: IF, ISUP, ISDOWN, ISEQUAL, ABS, MAX,
// MIN, and the one-bar direction test.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

class CExpToken;

CORVEL_DECLARE_EVALUATOR(EvalIf);
CORVEL_DECLARE_EVALUATOR(EvalIsUp);
CORVEL_DECLARE_EVALUATOR(EvalIsDown);
CORVEL_DECLARE_EVALUATOR(EvalIsEqual);
CORVEL_DECLARE_EVALUATOR(EvalAbs);
CORVEL_DECLARE_EVALUATOR(EvalMax);
CORVEL_DECLARE_EVALUATOR(EvalMin);

// 1 when the bar closed at or above its open (meant for one-bar requests).
int IsBarUpOrFlat(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status);

// The value an argument gives for the one bar of a one-bar request: its
// scalar, or, when it ignored the request and filled the series, its item
// at the current index (the series is then released).
double OneBarValue(CExpression* formula, CExpToken* node, FormulaSeries* series);
