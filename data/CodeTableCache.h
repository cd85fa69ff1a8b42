// The code-table cache: one file per market in the InitDat folder, named
// by the market type in signed decimal with the extension "int":
//   i32 version 1000, the 6272-byte MarketHead, i32 record count N, then N
//   stored stock records (84 bytes for the block-index market, else 52).
// Saving writes the whole table, left-over records included.
#pragma once

#include "data/MarketInfo.h"

// 1 written with records; 0 for a null market, a file that cannot be
// written, or a market without table (a file with count 0 is then written).
int SaveCodeTable(const MarketInfo* market);
int SaveCodeTableOfType(MarketType type);
// 1 loaded; 0 for a null market, a missing file, a file of 8 bytes or less
// or too short for its head, or another version (that file is emptied).
// Records beyond the last complete one are ignored.
int LoadCodeTableCache(MarketInfo* market);
// Loads every "*.int" file of folder (empty: the InitDat folder) into the
// market of its title's type, creating markets as needed; then numbers the
// categories. Returns 0.
int LoadCodeTableCaches(const char* folder);
