// INI ("private profile") functions with Windows semantics over GBK files.
// The engine lives in platform/IniFile.*; these are the calls the system uses.
// Paths are system paths (GBK, '\' or '/'). Values may be of any length.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Copies the value (or the default) into buffer, cut to size - 1 bytes, and
// returns the number of bytes copied. A null section lists the section names,
// a null key lists the keys of the section (each terminated, double zero at
// the end), as Windows does.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* file);
// Any-length form used by the system's helpers.
CString GetPrivateProfileCString(const char* section, const char* key, const char* defaultValue, const char* file);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Key=value lines of a section (each terminated, double zero at the end).
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* file);
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* file);
// A null key deletes the section, a null value deletes the key. Returns the
// real result of the write.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
BOOL WritePrivateProfileSection(const char* section, const char* keyValueLines, const char* file);

// Structured access for new code.
std::vector<CString> GetProfileSectionNames(const char* file);
std::vector<CString> GetProfileKeyNames(const char* section, const char* file);
std::vector<std::pair<CString, CString>> GetProfileSectionPairs(const char* section, const char* file);
