// Which stock a formula runs on, whether it belongs to a block, and numbers
// turned into texts: CATEGORY (STKTYPE), STKLABEL, STKINBLOCK, NUMTOSTR and
// ARRAYNUMTOSTR.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalCategory);
CORVEL_DECLARE_EVALUATOR(EvalStkLabel);
CORVEL_DECLARE_EVALUATOR(EvalStkInBlock);
CORVEL_DECLARE_EVALUATOR(EvalNumToStr);
CORVEL_DECLARE_EVALUATOR(EvalArrayNumToStr);
