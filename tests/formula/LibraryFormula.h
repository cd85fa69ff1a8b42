// Adds a formula of the given name, type and text to a library map, as the
// formula library holds them (compiled on first use).
#pragma once

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"

namespace testsupport {

inline void AddLibraryFormula(CExpressionMap* library, const char* name, int type, const char* text) {
    auto* formula = new CExpression;
    formula->SetName(name);
    formula->m_byType = static_cast<BYTE>(type);
    formula->SetTextWithEndMark(CString(text) + "\r\n");
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    library->AddFormulaValue(formula->GetFullName(), value);
}

}  // namespace testsupport
