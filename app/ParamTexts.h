// CParamTexts: what an indicator remembers of the formula it shows: the
// formula name, its description, the parameter text, a few flag bits and the
// line attribute.
#pragma once

#include "app/EnvItems.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CParamTexts {
public:
    CParamTexts() = default;

    BOOL IsNameEmpty() const { return m_strName.IsEmpty(); }
    // Case-insensitive comparison with the formula name; 0 when equal.
    int CompareName(const char* text) const { return m_strName.CompareNoCase(text ? text : ""); }

    WORD TestFlags(WORD mask) const { return static_cast<WORD>(m_wFlags & mask); }
    void SetFlags(WORD bits) { m_wFlags = static_cast<WORD>(m_wFlags | bits); }
    void ClearFlags(WORD bits) { m_wFlags = static_cast<WORD>(m_wFlags & ~bits); }
    void AssignFlags(WORD flags) { m_wFlags = flags; }

    CString m_strName;
    CString m_strDescription;  // "%s" of the formula's description
    CString m_strParams;       // "(%s)" of the parameter values
    WORD m_wFlags = 0;         // 0x800, 0x1000 and 0x8000 belong to the indicator
    CLineAttr m_lineAttr;
};
