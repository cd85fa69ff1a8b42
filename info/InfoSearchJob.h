// The information search over the index files on disk: the program's one
// search state, the result file's name and the walk over the information
// lists that the two tree files (infopath.ini, InfoTree.ini) name.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "app/InfoSearch.h"
#include "platform/CString.h"

// The state the search windows and the worker share: 0 idle, 1 a search
// was asked for, 2 the worker runs, 3 stop asked, 4 stop and close asked.
// Only one search runs in the program at a time.
std::atomic<int>& InfoSearchState();

enum InfoSearchStates : int { kSearchIdle = 0, kSearchAsked = 1, kSearchRunning = 2, kSearchStop = 3, kSearchClose = 4 };

struct InfoSearchJob {
    std::vector<CString> keywords;  // every one must be in a title; none: a date search
    int32_t fromDate = 0, toDate = 0;  // yyyymmdd
    CString resultFile;                // full path of the .fav file
};

// The parts of the text between "+" (an empty part counts), trimmed.
std::vector<CString> SplitSearchKeywords(const CString& text);
// The result file's name: the keywords joined by "+", or for a date search
// "时间查找：从<from>到<to>"; cut before the first character a file name
// cannot hold ("/", "\", ":" and the like), so it stays in the search
// folder. Empty when nothing is left.
CString InfoSearchResultName(const std::vector<CString>& keywords, int32_t fromDate, int32_t toDate);
// TRUE for a result name of a date search (never offered as history).
bool IsDateSearchName(const CString& name);
// The names of the earlier result files in the search folder, date
// searches left out.
std::vector<CString> LoadInfoSearchHistory();

// Searches the lists of one tree file (the Setting folder's file):
// sections from the last to the first, each one's keys in file order; a
// value of at least two ";" fields names a list whose index files carry
// the first field's extension, in InfoData\<section>\<key>\. Stops when
// the state becomes 3 or 4. The number of index files read.
int SearchInfoTreeFile(const char* treePath, const char* treeName, const InfoSearchJob& job,
                       InfoSearchStatus status, const std::atomic<int>* state);
// Both tree files, infopath.ini first.
int RunInfoSearch(const InfoSearchJob& job, InfoSearchStatus status, const std::atomic<int>* state);
