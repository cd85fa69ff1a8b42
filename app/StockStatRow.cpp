/*
 * Resets and copies a statistics row field by field. The copy constructor and the assignment both
 * go through CopyFields, so a field added to the class must be added there and in Clear.
 */
#include "app/StockStatRow.h"

#include <algorithm>

void CStockStatRow::Clear() {
    m_lStart = m_lEnd = m_lStart2 = m_lEnd2 = 0;
    m_lExtra[0] = m_lExtra[1] = 0;
    m_bFlag = 0;
    m_code.Clear();
    std::fill(std::begin(m_lValues), std::end(m_lValues), 0);
    std::fill(std::begin(m_dValues), std::end(m_dValues), 0.0);
    // The attachment goes first; setting 0.0 then leaves a plain zero value.
    m_number.ReleaseAttached();
    m_number.SetValue(0.0);
}

void CStockStatRow::CopyFields(const CStockStatRow& other) {
    m_lStart = other.m_lStart;
    m_lEnd = other.m_lEnd;
    m_lStart2 = other.m_lStart2;
    m_lEnd2 = other.m_lEnd2;
    m_lExtra[0] = other.m_lExtra[0];
    m_lExtra[1] = other.m_lExtra[1];
    m_bFlag = other.m_bFlag;
    m_code = other.m_code;
    std::copy(std::begin(other.m_lValues), std::end(other.m_lValues), std::begin(m_lValues));
    std::copy(std::begin(other.m_dValues), std::end(other.m_dValues), std::begin(m_dValues));
    m_number.AssignValue(other.m_number);
}
