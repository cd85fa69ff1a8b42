// The script function's argument arrays and return values on the automation
// types (platform/Automation.h): ScriptArray wraps a SAFEARRAY (null: no
// array; every call then answers FALSE) and gives a variant that refers to
// it; ScriptValue reads a VARIANT as a number.
#pragma once

#include "platform/Automation.h"

class ScriptArray {
public:
    explicit ScriptArray(SAFEARRAY* array = nullptr) : m_array(array) {}

    // VT_ARRAY | VT_BYREF with the element type of the array's feature bits
    // (BSTR, UNKNOWN, DISPATCH, VARIANT, RECORD, then by element size for
    // HAVEVARTYPE: 1 UI1, 2 UI2, 4 UI4, 8 R8, no type for other sizes);
    // empty without an array.
    VARIANT ToVariant() const;

    BOOL AccessData(void** data);
    BOOL UnaccessData();
    BOOL Lock();
    BOOL Unlock();
    BOOL PutElement(const LONG* indices, const void* value);
    BOOL GetElement(const LONG* indices, void* value);

    SAFEARRAY* Get() const { return m_array; }

private:
    SAFEARRAY* m_array;
};

class ScriptValue {
public:
    explicit ScriptValue(const VARIANT& value) : m_value(value) {}
    // The numeric value by the variant's type (VT_BOOL true is -1, VT_CY in
    // ten-thousandths); 0 for any type that is no number.
    double ToNumber() const;

private:
    VARIANT m_value;
};
