/*
 * Thin layer over the SAFEARRAY calls and the VARIANT union. Array calls reduce the automation
 * result code to TRUE or FALSE, and numeric reads pick the union member that the type tag names.
 */
#include "tasks/ScriptArray.h"

namespace {

VARTYPE ElementType(const SAFEARRAY& array) {
    const uint16_t f = array.fFeatures;
    if (f & FADF_BSTR) return VT_BSTR;
    if (f & FADF_UNKNOWN) return VT_UNKNOWN;
    if (f & FADF_DISPATCH) return VT_DISPATCH;
    if (f & FADF_VARIANT) return VT_VARIANT;
    if (f & FADF_RECORD) return VT_RECORD;
    // This bit can be set together with the ones above, so it is tested last and element size
    // decides only when none of them matched.
    if (f & FADF_HAVEVARTYPE) {
        switch (array.cbElements) {
        case 1: return VT_UI1;
        case 2: return VT_UI2;
        case 4: return VT_UI4;
        case 8: return VT_R8;
        default: break;
        }
    }
    return VT_EMPTY;
}

}  // namespace

VARIANT ScriptArray::ToVariant() const {
    VARIANT value;
    if (!m_array) return value;
    value.vt = static_cast<VARTYPE>(VT_ARRAY | VT_BYREF | ElementType(*m_array));
    // The variant points at this object's m_array member, so it must not outlive the ScriptArray.
    value.pparray = const_cast<SAFEARRAY**>(&m_array);
    return value;
}

// The null test short-circuits before the automation call. A successful access also locks the
// array until UnaccessData.
BOOL ScriptArray::AccessData(void** data) { return m_array && SafeArrayAccessData(m_array, data) == kAutomationOk; }
BOOL ScriptArray::UnaccessData() { return m_array && SafeArrayUnaccessData(m_array) == kAutomationOk; }
BOOL ScriptArray::Lock() { return m_array && SafeArrayLock(m_array) == kAutomationOk; }
BOOL ScriptArray::Unlock() { return m_array && SafeArrayUnlock(m_array) == kAutomationOk; }

// indices needs one entry per array dimension, as no count is passed.
BOOL ScriptArray::PutElement(const LONG* indices, const void* value) {
    return m_array && SafeArrayPutElement(m_array, indices, value) == kAutomationOk;
}

BOOL ScriptArray::GetElement(const LONG* indices, void* value) {
    return m_array && SafeArrayGetElement(m_array, indices, value) == kAutomationOk;
}

double ScriptValue::ToNumber() const {
    const VARIANT& v = m_value;
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_BOOL: return v.boolVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_ERROR: return v.scode;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_R8: return v.dblVal;
    // A currency value is an integer scaled by 10000: 12500 reads as 1.25.
    case VT_CY: return static_cast<double>(v.cyVal) / 10000.0;
    case VT_DATE: return v.date;
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    // Magnitudes above 2^53 may be rounded in a double.
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_UI8: return static_cast<double>(v.ullVal);
    default: return 0;
    }
}
