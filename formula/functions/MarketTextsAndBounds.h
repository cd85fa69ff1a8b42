// The market of the current stock as texts (MARKETLABEL, MARKETNAME), the
// stock and block texts this library answers with no value, and the first
// and last bar at which a series has a value (LBOUND, UBOUND, SETLBOUND).
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalMarketLabel);
CORVEL_DECLARE_EVALUATOR(EvalMarketName);
// BLKNAME, INBLOCK, STKCOUNT, STKFROMBLK, STKLABELN, STKNAME, STKNAMEEX.
CORVEL_DECLARE_EVALUATOR(EvalUnansweredText);
CORVEL_DECLARE_EVALUATOR(EvalLBound);
CORVEL_DECLARE_EVALUATOR(EvalUBound);
CORVEL_DECLARE_EVALUATOR(EvalSetLBound);
