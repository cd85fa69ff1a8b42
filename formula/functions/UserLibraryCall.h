// DLLINPUT("LIBRARY@FUNCTION", ...): hands the bars and the value arguments
// to a function exported by a user library in the ExternDll folder
// (formula/sdk/ExternDllCallInfo.h) and takes back one value per bar.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalDllInput);

// The period code the library sees for a data source period type.
int ExternDllPeriodCode(int periodType);
