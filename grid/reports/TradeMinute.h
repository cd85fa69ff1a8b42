// The report tables' trading clock: a trade's minute index of the day (as
// order and large-order answers carry it) turned into "hh:mm" through the
// first trading period of the stock's market kind and the start of its
// second.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct TradingPeriods {
    int firstStart = 0;   // minutes of the day
    int firstLength = 0;  // end - start + 1
    int secondBase = 0;   // the second period's start plus one minute
};

// The periods of the market kind; false (periods left 0) without the kind,
// its market or a trading date.
bool GetTradingPeriods(WORD marketType, TradingPeriods& periods);
// "%02d:%02d" of the minute index: within the first period from its start,
// beyond it from the second period's base.
CString FormatTradeMinute(int minute, const TradingPeriods& periods);
