/*
 * Reads and writes numbers and strings of one INI file through the platform's profile calls,
 * asking the derived class for the path on each call, so no path or value is cached here.
 */
#include "app/ui/standin/ProfileIni.h"

#include "platform/Profile.h"

int CProfileIni::GetInt(const char* section, const char* key, int defaultValue) {
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, GetFilePath()));
}

BOOL CProfileIni::WriteInt(const char* section, const char* key, int value) {
    // Stored as decimal text, which GetInt can parse back.
    return WritePrivateProfileString(section, key, CString::Formatted("%d", value), GetFilePath());
}

CString CProfileIni::GetString(const char* section, const char* key, const char* defaultValue) {
    return GetPrivateProfileCString(section, key, defaultValue, GetFilePath());
}

BOOL CProfileIni::WriteString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, GetFilePath());
}
