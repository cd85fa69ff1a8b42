// Window ranks, recurrences and the true range: HOD, LOD, MD, SETVAL, TMA,
// TR.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalHod);
CORVEL_DECLARE_EVALUATOR(EvalLod);
CORVEL_DECLARE_EVALUATOR(EvalMd);
CORVEL_DECLARE_EVALUATOR(EvalSetVal);
CORVEL_DECLARE_EVALUATOR(EvalTma);
CORVEL_DECLARE_EVALUATOR(EvalTr);
