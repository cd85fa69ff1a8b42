/*
 * Reads single values out of a finance record by field id or position, and holds the function
 * pointer through which a stock's record is looked up. What cannot be read comes back as
 * InvalidFormulaValue, so callers test for it before calculating.
 */
#include "data/FinanceRecord.h"

#include <atomic>

#include "app/FormulaNumber.h"
#include "app/StockCode.h"
#include "data/MarketType.h"

double GetFinanceFieldValue(const FinanceRecord* record, int fieldId) {
    if (!record) return InvalidFormulaValue;
    // Id 11155 reads value 6 here; in the second range id 11172 reads value 11.
    if (fieldId >= 11151 && fieldId <= 11159) return record->m_fValues[fieldId - 11149];
    if (fieldId >= 11172 && fieldId <= 11199) return record->m_fValues[fieldId - 11161];
    return InvalidFormulaValue;
}

double GetFinanceFloatAt(const FinanceRecord* record, int position) {
    if (!record || position < -1 || position > kFinanceRecordValueCount - 2) return InvalidFormulaValue;
    return record->m_fValues[position + 1];
}

double GetFinanceRatioValue(const FinanceRecord* record, const StockCode* code) {
    if (!code || !record) return InvalidFormulaValue;
    const MarketType type = code->m_wMarket;
    if (IsIndexType(type)) return 0;
    const double value = GetFinanceFieldValue(record, KindOf(type) == 2 ? 11155 : 11157);
    // Scaling the invalid value would make it unrecognisable to callers.
    return value == InvalidFormulaValue ? value : value * 100;
}

namespace {
std::atomic<FinanceRecordLookup> g_financeLookup{nullptr};
}

void SetFinanceRecordLookup(FinanceRecordLookup lookup) { g_financeLookup = lookup; }

const FinanceRecord* LookupFinanceRecord(const StockCode& code) {
    // Loaded once, so the pointer tested is the pointer called.
    const FinanceRecordLookup lookup = g_financeLookup.load();
    return lookup ? lookup(code) : nullptr;
}
