// The named-object interface of chart objects and report grids: a display
// (or profile section) name set with SetName and read with GetName.
#pragma once

#include "platform/CString.h"

class INamedObject {
public:
    virtual ~INamedObject() = default;
    // Null leaves the name unchanged.
    virtual void SetName(const char* text) {
        if (text) m_strName = text;
    }
    virtual CString GetName() const { return m_strName; }

protected:
    CString m_strName;
};
