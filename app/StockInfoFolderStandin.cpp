/*
 * Forwards folder lookups to an installed function and gives 0 while none is set.
 */
#include "app/StockInfoFolderStandin.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;
StockInfoFolderResolver& Resolver() {
    static StockInfoFolderResolver resolver;
    return resolver;
}
}  // namespace

int ResolveStockInfoFolder(const StockCode* code, const InfoPathFields& fields, CString& path) {
    StockInfoFolderResolver resolver;
    {
        std::lock_guard lock(g_lock);
        // Copied under the lock but called after its release, so a resolver may install another
        // one without deadlock.
        resolver = Resolver();
    }
    return resolver ? resolver(code, fields, path) : 0;
}

void SetStockInfoFolderResolver(StockInfoFolderResolver resolver) {
    std::lock_guard lock(g_lock);
    Resolver() = std::move(resolver);
}
