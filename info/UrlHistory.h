// The browser's address history: each page a browser tab shows, newest
// first, each address once (its title and times renewed), at most 500
// entries, kept in UrlHistory.txt of the information data folder (one line
// per entry: last visited as yyyymmddHHMMSS, a tab, the address, a tab, the
// title; lines that do not read are skipped).
#pragma once

#include <vector>

#include "platform/CString.h"

struct UrlHistoryEntry {
    CString address;
    CString title;
    // Local date and time as the number yyyymmddHHMMSS (0: unknown).
    double lastVisited = 0;
    double lastUpdated = 0;
    double expires = 0;
};

inline constexpr size_t kUrlHistoryLimit = 500;

// Adds or renews the address (about:blank and empty addresses are not
// kept); the file is written at once.
void AddUrlHistory(const char* address, const char* title);
// The entries, the most recently updated first.
std::vector<UrlHistoryEntry> ReadUrlHistory();
// The file the history lives in (tests).
CString UrlHistoryFile();
