// Texts and the forward reference: STROUT, DATETOSTR, REFX.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalStrOut);
CORVEL_DECLARE_EVALUATOR(EvalDateToStr);
CORVEL_DECLARE_EVALUATOR(EvalRefX);
