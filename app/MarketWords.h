// Small market-dependent tables used beside bar periods: the price tick by
// price range, futures trade-direction names and the instrument word.
#pragma once

#include "platform/WinTypes.h"

// The tick of a price (single precision, as the tables are); market kind 3
// always ticks 0.05.
float GetPriceTick(float price, WORD marketType);
// Futures: volume, change of open interest and whether the trade was an
// active buy.
const char* GetTradeDirectionName(LONG volume, LONG interestChange, BOOL activeBuy);
// "货币" for foreign exchange, "合约" for futures and foreign markets, else "股票".
const char* GetInstrumentWord(WORD marketType);
// Stock-index futures are not told apart: always FALSE.
inline BOOL IsStockIndexFutures(WORD /*marketType*/) { return FALSE; }
