#include "data/FinanceRecord.h"

#include "app/FormulaNumber.h"

double GetFinanceFieldValue(const FinanceRecord* record, int fieldId) {
    if (!record) return InvalidFormulaValue;
    if (fieldId >= 11151 && fieldId <= 11159) return record->m_fValues[fieldId - 11149];
    if (fieldId >= 11172 && fieldId <= 11199) return record->m_fValues[fieldId - 11161];
    return InvalidFormulaValue;
}

double GetFinanceFloatAt(const FinanceRecord* record, int position) {
    if (!record || position < -1 || position > kFinanceRecordValueCount - 2) return InvalidFormulaValue;
    return record->m_fValues[position + 1];
}
