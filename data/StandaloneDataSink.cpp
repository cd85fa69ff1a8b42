/*
 * Keeps one process-wide copy of the current stock behind a mutex: the setter replaces or empties
 * it, and the provider installed by the constructor copies it out under the same lock.
 */
#include "data/StandaloneDataSink.h"

#include <mutex>
#include <optional>

#include "data/MarketRegistry.h"

namespace {

std::mutex g_mutex;
std::optional<StockInfo> g_current;  // guarded by g_mutex

}  // namespace

CStandaloneDataSink::CStandaloneDataSink() { InstallCurrentStockProvider(&CStandaloneDataSink::ProvideCurrentStock); }

void CStandaloneDataSink::SetCurrentStock(const StockInfo* stock) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (stock)
        g_current = *stock;
    else
        g_current.reset();
}

void CStandaloneDataSink::ProvideCurrentStock(StockInfo& stock) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_current) stock.CopyFrom(*g_current);
}
