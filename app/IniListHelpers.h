// Listing an INI file's sections and one section's entries into arrays the
// caller keeps: the results are appended, and the count returned is the
// array's count afterwards.
#pragma once

#include <vector>

#include "platform/CString.h"

// Appends every section name of the file in file order; 0 (array untouched)
// when the file is missing or empty.
int ListIniSectionNames(const char* path, std::vector<CString>& names);

// Appends every key of the section and, when values is given, each key's
// value at the same position; 0 when the file is missing or empty. A value
// keeps at most kIniListValueLimit bytes, cut after its last whole
// character.
int ListIniSectionEntries(const char* path, const char* section, std::vector<CString>& keys,
                          std::vector<CString>* values);

inline constexpr size_t kIniListValueLimit = 1022;
