// FinanceRecord: a stock's current finance figures as the finance map keeps
// them in memory (from curfinance.fin): a flag word, 1 when the record was
// made and 0 when empty, then 39 single-precision values. Formulas and
// panels read one value by its field id or by its position.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct FinanceRecord {
    int32_t m_nFlag;      // 0: empty record
    float m_fValues[39];  // index 0 to 38
};
static_assert(sizeof(FinanceRecord) == 160);
#pragma pack(pop)

constexpr int kFinanceRecordValueCount = 39;

// The value of a field id widened to double: ids 11151 to 11159 address
// values 2 to 10, ids 11172 to 11199 values 11 to 38; the formula engine's
// invalid value (2147483647) for any other id or a null record.
double GetFinanceFieldValue(const FinanceRecord* record, int fieldId);

// The value at a finance position as the FINANCE numbers count it: position
// n reads value n + 1, so -1 to 37 cover the 39 values; the invalid value
// outside or for a null record.
double GetFinanceFloatAt(const FinanceRecord* record, int position);

struct StockCode;
// The stock's tradable share count: field 11155 for kind 2, 0 for indexes,
// field 11157 for other stocks, times 100; the invalid value for a null
// record or code (or an invalid field).
double GetFinanceRatioValue(const FinanceRecord* record, const StockCode* code);

// The current finance record of a stock, null when none is loaded. The
// finance map installs its lookup; until then every stock has none.
using FinanceRecordLookup = const FinanceRecord* (*)(const StockCode& code);
void SetFinanceRecordLookup(FinanceRecordLookup lookup);
const FinanceRecord* LookupFinanceRecord(const StockCode& code);
