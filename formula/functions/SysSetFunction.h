// SYSSET: bars equal to a marker value take the nearest earlier other value.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

CORVEL_DECLARE_EVALUATOR(EvalSysSet);
