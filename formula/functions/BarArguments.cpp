/*
 * Evaluates one argument and points m_values at a constant, at the evaluated series or at a padded
 * copy, so that indexing works alike for all three.
 */
#include "formula/functions/BarArguments.h"

#include <algorithm>

void BarArgument::Load(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int bars) {
    m_scalar = EvaluateArgument(formula, args, i, series, m_copy);
    const FormulaNumber* items = m_copy.GetValues();
    const int count = items ? m_copy.GetCount() : 0;
    m_series = items != nullptr;
    bars = std::max(bars, 0);
    if (!items) {
        m_constant.m_dValue = m_scalar;
        m_values = &m_constant;
        m_mask = 0;
        return;
    }
    m_mask = ~0;
    if (count >= bars) {
        m_values = items;
        return;
    }
    // Three values over five bars keep bars 0 to 2, and bars 3 and 4 read as no value.
    m_padded.assign(static_cast<size_t>(bars), FormulaNumber(InvalidValue));
    for (int j = 0; j < count; ++j) m_padded[static_cast<size_t>(j)].m_dValue = items[j].m_dValue;
    m_values = m_padded.data();
}

int BarArgument::FirstValueBar(int bars) const {
    int i = 0;
    while (i < bars && !HasValue((*this)[i])) ++i;
    return i;
}
