// The kinds of the detail tables (97 成交明细, 98 分价表, 99 一分钟成交明细,
// 101 日线成交明细, 102/103 大盘一/五分钟成交明细, 104 买卖盘明细) and how F1
// and F2 switch between related tables for a stock or an index.
#pragma once

#include "app/StockParam.h"
#include "platform/WinTypes.h"

// An index market: class 0x1000, an exchange, kind 0 or 14.
bool IsIndexMarketType(WORD type);
// F1 / F2 turn the description's kind into the related table (1); without
// a key (0) the kind is normalised for its stock's market (0).
int AdjustDetailKind(CStockParam& description, UINT key);
// The title of a detail kind; empty for others.
const char* DetailKindTitle(LONG kind);
