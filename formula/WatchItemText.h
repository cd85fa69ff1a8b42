// The description of a formula task item as task lists and alarm lists
// show it: period, caller text, formula name with its parameter values, the
// indicator line and the condition.
#pragma once

#include "platform/CString.h"

class CExpressionMap;
class CGroupItem;

// Item kinds (the low byte is also the formula type).
enum WatchItemKind : int {
    kWatchIndicatorLine = 1,
    kWatchCondition = 2,
    kWatchTradingSystem = 4,
    kWatchColourKLine = 8,
    kWatchLineCondition = 18,
};

// Kind 1: "[5分钟线]caller:MACD(12,26,9)指标线DIF大于0"; kinds 2, 4, 8:
// "[period]caller:NAME(params)"; kind 18: "NAME:[LINE]condition". Kinds
// 1, 2, 4 and 8 need a caller text; other kinds give an empty text. The
// parameter values come from the formula found in the library (the
// program's formula library when none is given) once it compiles.
CString WatchItemText(const CGroupItem& item, const char* callerText, const CExpressionMap* library = nullptr);
