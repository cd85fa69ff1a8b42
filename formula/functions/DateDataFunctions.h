// Calendar arithmetic, the clock and properties of the data: DATEDIFF,
// TIMEDIFF, CURRENTDATE, CURRENTTIME, FINDINDEXBYTIME, ISSPLIT, VOLUNIT,
// MINDIFF.
#pragma once

#include <cstdint>

#include "formula/functions/MarketDataFunctions.h"

// The local midnight of a date number yyyymmdd (fields out of range roll
// over); false before 1970 or after the year 3000.
bool DateNumberToTime(double date, int64_t& time);

CORVEL_DECLARE_EVALUATOR(EvalDateDiff);
CORVEL_DECLARE_EVALUATOR(EvalTimeDiff);
CORVEL_DECLARE_EVALUATOR(EvalCurrentDate);
CORVEL_DECLARE_EVALUATOR(EvalCurrentTime);
CORVEL_DECLARE_EVALUATOR(EvalFindIndexByTime);
CORVEL_DECLARE_EVALUATOR(EvalIsSplit);
CORVEL_DECLARE_EVALUATOR(EvalVolUnit);
CORVEL_DECLARE_EVALUATOR(EvalMinDiff);
