// What a page view offers for a stock chosen elsewhere (the stock-choice
// paths with key 13, the page views' own commands with key 34).
#pragma once

#include "platform/WinTypes.h"

struct StockInfo;

class IPageStockView {
public:
    virtual ~IPageStockView() = default;
    // Hands the view the chosen stock; the view's result.
    virtual LRESULT SetPageStock(UINT key, const StockInfo* stock, int show, int flags) = 0;
};
