/*
 * Manages the memory and the archive record of formula values. A value owns the chain of earlier
 * values and deletes it with itself; a numeric value also owns the separately allocated numbers
 * behind its getters. Storing goes through the getters and loading through the setters, so both
 * must keep one field order.
 */
#include "formula/CValue.h"

#include "formula/CExpression.h"

IMPLEMENT_DYNCREATE(CValue, CObject)
IMPLEMENT_DYNCREATE(CNumericValue, CValue)

CValue::~CValue() { ClearChain(); }

void CValue::ClearChain() {
    for (CValue* earlier : m_arEarlier) delete earlier;
    m_arEarlier.clear();
}

// The result is the value just before the match. Null therefore means either that nothing matched
// or that the match has no earlier value.
CValue* CValue::FindEarlierOf(const void* pointer) {
    for (CValue* v = this; v; v = v->GetLatestEarlier())
        if (v->IsValuePtr(pointer)) return v->GetLatestEarlier();
    return nullptr;
}

CNumericValue::~CNumericValue() {
    // Deleted here as a double, because the base class holds only a void pointer and does not free
    // it.
    delete ValuePtr();
    m_pValue = nullptr;
    delete m_pMin;
    delete m_pMax;
    delete m_pStep;
    delete m_pDescription;
}

void CNumericValue::WriteRecord(CArchive& ar, double value, double minimum, double maximum,
                                const CString& description, double step) {
    ar << value << minimum << maximum << description << step;
}

void CNumericValue::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteRecord(ar, GetValue(nullptr), GetMin(), GetMax(), GetParamDescription(), GetStep());
        return;
    }
    double value = 0, minimum = 0, maximum = 0, step = 0;
    CString description;
    ar >> value >> minimum >> maximum >> description >> step;
    SetValue(value);
    SetMin(minimum);
    SetMax(maximum);
    SetParamDescription(description);
    SetStep(step);
}

void CNumericValue::SetFromRecord(const FormulaParamRecord* record) {
    if (!record) return;
    SetValue(record->m_fDefault);
    SetMin(record->m_fMin);
    SetMax(record->m_fMax);
}

// The description is not copied. Numbers unset in the source arrive as 0, so HasMin is true
// afterwards.
void CNumericValue::CopyFrom(CValue* other) {
    if (!other || !other->TestValueFlags(kIsNumeric)) return;
    auto* source = static_cast<CNumericValue*>(other);
    SetValue(source->GetValue(nullptr));
    SetMin(source->GetMin());
    SetMax(source->GetMax());
    SetStep(source->GetStep());
}

void CNumericValue::SetParamDescription(const char* text) {
    delete m_pDescription;
    m_pDescription = new CString(text);
}
