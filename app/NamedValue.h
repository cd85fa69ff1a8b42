// CNamedValue: a name with a 32-bit value (category tables and the like).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct CNamedValue {
    CNamedValue() = default;
    CNamedValue(const char* name, LONG value) : m_strName(name ? name : ""), m_lValue(value) {}

    CString m_strName;
    LONG m_lValue = 0;
};
