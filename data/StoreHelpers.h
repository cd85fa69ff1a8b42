// Small helpers of the local store: its process-wide frame data sink, the
// block code list lock, a stock-code copy and the offset of a minute record
// in a snapshot data block.
#pragma once

#include <cstdint>

#include "app/GlobalMemoryBuffer.h"
#include "app/StockCode.h"

class IFrameDataSink;

// The store's data sink (with its code slot table), made on first use and
// kept for the whole process.
IFrameDataSink& GetStoreDataSink();
// The address of a block's code list as ReadBlockFileCodes filled it.
inline uint8_t* LockBlockCodes(GlobalMemoryBuffer& codes) { return codes.Lock(); }
// Copies the 8-byte code; returns dest.
StockCode* CopyStockCode(StockCode* dest, const StockCode* source);
// 432 + 36 x index: minute record index in a snapshot data block.
constexpr int MinuteRecordOffset(int index) { return 432 + 36 * index; }
