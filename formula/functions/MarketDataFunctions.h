// Market data fields: the bar fields OPEN ... NETVALUE (the output series
// borrows the data source's array), the real-time quote levels and volumes
// read through the data source's host, and four names that give 0.
#pragma once

#include "formula/CFunExpresion.h"

#define CORVEL_DECLARE_EVALUATOR(name)                                                                      \
    FormulaNumber* name(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series, \
                        int* status)

CORVEL_DECLARE_EVALUATOR(EvalOpen);
CORVEL_DECLARE_EVALUATOR(EvalHigh);
CORVEL_DECLARE_EVALUATOR(EvalLow);
CORVEL_DECLARE_EVALUATOR(EvalClose);
CORVEL_DECLARE_EVALUATOR(EvalVol);
CORVEL_DECLARE_EVALUATOR(EvalAmount);
CORVEL_DECLARE_EVALUATOR(EvalNetValue);
CORVEL_DECLARE_EVALUATOR(EvalAskPrice);
CORVEL_DECLARE_EVALUATOR(EvalAskVol);
CORVEL_DECLARE_EVALUATOR(EvalBidPrice);
CORVEL_DECLARE_EVALUATOR(EvalBidVol);
CORVEL_DECLARE_EVALUATOR(EvalBuyVol);
CORVEL_DECLARE_EVALUATOR(EvalSellVol);
CORVEL_DECLARE_EVALUATOR(EvalZeroField);  // ADVANCE, DECLINE, EXTDATA, ISBUYORDER
