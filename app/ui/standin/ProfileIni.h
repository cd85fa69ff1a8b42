// Stand-in for the server-list configuration's INI accessor base: the
// virtual INI calls over the file that GetFilePath names.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CProfileIni {
public:
    CProfileIni() = default;
    virtual ~CProfileIni() = default;

    virtual int GetInt(const char* section, const char* key, int defaultValue);
    virtual BOOL WriteInt(const char* section, const char* key, int value);
    virtual CString GetString(const char* section, const char* key, const char* defaultValue);
    virtual BOOL WriteString(const char* section, const char* key, const char* value);
    virtual CString GetFilePath() = 0;
};
