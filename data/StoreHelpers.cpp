/*
 * Holds the process-wide data sink, built on the first call and never deleted, and a null-tolerant
 * stock code copy.
 */
#include "data/StoreHelpers.h"

#include <cstring>

#include "data/IFrameDataSink.h"

IFrameDataSink& GetStoreDataSink() {
    static IFrameDataSink* sink = new IFrameDataSink;  // lives as long as the process
    return *sink;
}

StockCode* CopyStockCode(StockCode* dest, const StockCode* source) {
    if (dest && source) std::memcpy(dest, source, sizeof(StockCode));
    return dest;
}
