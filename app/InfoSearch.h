// Searches over the information service's stored index files (items of
// 256 bytes, app/InfoIndexReply.h), the filters they use, and two small
// helpers of the information menu.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The date (yyyymmdd, 0 when none), second number and title of an item.
int32_t InfoItemDate(const BYTE* item);
int32_t InfoItemNumber(const BYTE* item);
CString InfoItemTitleText(const BYTE* item);

// The items whose title holds every keyword / whose date lies in
// [first, last]; stop when *stopFlag becomes 3 or 4. The count listed.
int FilterInfoItemsByKeywords(const BYTE* items, int count, std::vector<const BYTE*>& out,
                              const std::vector<CString>& keywords, const std::atomic<int>* stopFlag);
int FilterInfoItemsByDate(const BYTE* items, int count, std::vector<const BYTE*>& out, int32_t first, int32_t last,
                          const std::atomic<int>* stopFlag);

// Where SearchInfoFiles reports the file it reads (the search's status line).
using InfoSearchStatus = void (*)(const CString& path);

// Walks folder and its sub-folders (no symbolic link is followed into a
// folder) for index files with the extension, and appends the items that
// match (every keyword in the title, or with no keyword the dates) to the
// record file, with the fields ("%s特色资讯路径", provider, key, iniFile).
// Stops when *stopFlag is 3 or 4. The number of files read.
int SearchInfoFiles(const char* folder, const std::vector<CString>& keywords, int32_t firstDate, int32_t lastDate,
                    const char* provider, const char* key, const char* iniFile, const char* resultFile,
                    const char* extension, InfoSearchStatus status, const std::atomic<int>* stopFlag);

// TRUE when the text holds one of the information menu's markers.
BOOL IsInfoMenuMarker(const char* text);
// The lines (separated by "\r\n") as keys with empty values; 130, or 0
// without text or map.
int LoadLineSet(const char* text, int length, std::map<CString, CString>* lines);
