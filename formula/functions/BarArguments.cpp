#include "formula/functions/BarArguments.h"

#include <algorithm>

void BarArgument::Load(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int bars) {
    m_scalar = EvaluateArgument(formula, args, i, series, m_copy);
    const FormulaNumber* items = m_copy.GetValues();
    const int count = items ? m_copy.GetCount() : 0;
    m_series = items != nullptr;
    bars = std::max(bars, 0);
    if (items && count >= bars) {
        m_values = items;
        return;
    }
    m_spread.assign(static_cast<size_t>(bars), FormulaNumber(items ? InvalidValue : m_scalar));
    for (int j = 0; j < count && j < bars; ++j) m_spread[static_cast<size_t>(j)].m_dValue = items[j].m_dValue;
    m_values = m_spread.data();
}
