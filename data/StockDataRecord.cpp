/*
 * Builds the calling thread's record in layers: finance figures and minute count first, then the
 * stock entry and the snapshot slot, and last the prices of cache 3. A null code or an unreadable
 * slot ends in null.
 */
#include "data/StockDataRecord.h"

#include <cstring>

#include "app/FormulaNumber.h"
#include "data/CVqDisk.h"
#include "data/FinanceRecord.h"
#include "data/MarketRegistry.h"
#include "data/QuoteCache.h"
#include "data/SnapshotFiles.h"
#include "data/TradingSessions.h"

namespace {
// Only NaN differs from itself, so the last test catches it beside the two marker values.
double FinanceOrZero(double value) {
    return (value == InvalidFormulaValue || value == UnsetFormulaValue || value != value) ? 0 : value;
}
}  // namespace

const StockDataRecord* GetStockDataRecord(const StockCode* code) {
    thread_local StockDataRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    if (!code) return nullptr;
    if (const FinanceRecord* finance = LookupFinanceRecord(*code)) {
        record.earningsPerShare = FinanceOrZero(GetFinanceFieldValue(finance, 11195));
        record.financeRatio = FinanceOrZero(GetFinanceRatioValue(finance, code));
    }
    record.minuteSlots = GetMinuteSlotCount(code->m_wMarket);
    uint8_t slot[kFenSlotSize];
    if (!CVqDisk::ReadFenRecord(code, slot)) return nullptr;
    if (const StockInfo* stock = FindStock(code, false)) record.stock = *stock;
    std::memcpy(record.body, slot + kSlotBodyOffset, sizeof record.body);
    std::memcpy(record.common, slot + kSlotCommonOffset, sizeof record.common);
    // Cache 3 holds newer prices than the snapshot: its first six body values.
    uint8_t payload[kQuotePayloadSize];
    // Has to follow the body copy, which would otherwise put the snapshot's prices back; body
    // bytes 24 to 111 stay the snapshot's.
    if (GetQuoteCache(3)->CopyPayload(code, payload)) std::memcpy(record.body, payload + 24, 24);
    return &record;
}
