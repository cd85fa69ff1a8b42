// Cross, logic and mathematical functions: CROSS, MOD, NOT, REVERSE, SGN,
// ACOS, ASIN, ATAN, COS, SIN, TAN, EXP, SQRT, LN, LOG, POW.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalCross);
CORVEL_DECLARE_EVALUATOR(EvalMod);
CORVEL_DECLARE_EVALUATOR(EvalNot);
CORVEL_DECLARE_EVALUATOR(EvalReverse);
CORVEL_DECLARE_EVALUATOR(EvalSgn);
CORVEL_DECLARE_EVALUATOR(EvalAcos);
CORVEL_DECLARE_EVALUATOR(EvalAsin);
CORVEL_DECLARE_EVALUATOR(EvalAtan);
CORVEL_DECLARE_EVALUATOR(EvalCos);
CORVEL_DECLARE_EVALUATOR(EvalSin);
CORVEL_DECLARE_EVALUATOR(EvalTan);
CORVEL_DECLARE_EVALUATOR(EvalExp);
CORVEL_DECLARE_EVALUATOR(EvalSqrt);
CORVEL_DECLARE_EVALUATOR(EvalLn);
CORVEL_DECLARE_EVALUATOR(EvalLog);
CORVEL_DECLARE_EVALUATOR(EvalPow);

// The remainder of the truncated values (sign of the dividend); false for a
// divisor whose integer part is 0. INT_MIN by -1 gives 0.
bool IntegerRemainder(double a, double b, double* remainder);
