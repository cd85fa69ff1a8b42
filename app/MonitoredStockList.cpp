/*
 * Hands every caller the same list, created on the first call.
 */
#include "app/MonitoredStockList.h"

std::vector<StockInfo*>& MonitoredStockList() {
    static std::vector<StockInfo*> stocks;
    return stocks;
}
