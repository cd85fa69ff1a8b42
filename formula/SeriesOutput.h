// Sizing an output series to n values that all read "no value".
#pragma once

#include "app/FormulaSeries.h"

// FormulaSeries::Alloc keeps storage of the same size as it is when the
// fill is the invalid value; an output must never show values left from an
// earlier use of the series, so reused storage is reset here.
inline FormulaNumber* AllocInvalid(FormulaSeries* series, int count) {
    const bool reused = series->GetValues() && series->GetCount() == count && !series->IsPoolBacked() &&
                        !series->TestFlags(FormulaSeries::kBorrowedItems);
    series->Alloc(count, InvalidFormulaValue);
    FormulaNumber* values = series->GetValues();
    if (reused && values) FormulaNumber::Fill(values, count, InvalidFormulaValue);
    return values;
}

// "No value" on items [from, to) of an output taken for overwriting
// (FormulaSeries::AllocForOverwrite): a function that writes every other
// item itself marks the rest with this instead of filling the whole output
// first.
inline void MarkNoValue(FormulaNumber* values, int from, int to) {
    for (int i = from; i < to; ++i) values[i].m_dValue = InvalidFormulaValue;
}
