// Time functions: DATE, YEAR, MONTH, DAY, TIME, HOUR, MINUTE, SECOND,
// WEEKDAY, DATETIME, from each bar's packed date.
#pragma once

#include <cstdint>

#include "data/PackedDate.h"
#include "formula/functions/MarketDataFunctions.h"

class CValueBuffer;
class CVqDataSource;

// Fills the time array (seconds since 1970, local calendar) from the dates;
// bars without a date stay without value. Returns the array's items.
FormulaNumber* ConvertBarDatesToTimes(const CVqDataSource* source, CValueBuffer& times, const FormulaNumber* dates,
                                      int count);
CORVEL_DECLARE_EVALUATOR(EvalDate);
CORVEL_DECLARE_EVALUATOR(EvalYear);
CORVEL_DECLARE_EVALUATOR(EvalMonth);
CORVEL_DECLARE_EVALUATOR(EvalDay);
CORVEL_DECLARE_EVALUATOR(EvalTime);
CORVEL_DECLARE_EVALUATOR(EvalHour);
CORVEL_DECLARE_EVALUATOR(EvalMinute);
CORVEL_DECLARE_EVALUATOR(EvalSecond);
CORVEL_DECLARE_EVALUATOR(EvalWeekday);
CORVEL_DECLARE_EVALUATOR(EvalDateTime);
