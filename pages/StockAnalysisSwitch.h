// The page switch of the pages that only ever show the technical analysis of
// their stock (the arbitrage and the comparison pages): whatever kind is
// asked for, the stock of the request is shown as a K-line (36 for an index,
// else 105), the region titled "[图形分析]", the page's stock list kept.
#pragma once

#include "app/StockParam.h"

class CViewCutPage;

// The page's own switch with the request's stock; with dayPeriod the
// options take the day period (low byte 6, high half's low byte 1). 0.
int ShowStockAnalysis(CViewCutPage* page, const CStockParam& request, bool dayPeriod);
