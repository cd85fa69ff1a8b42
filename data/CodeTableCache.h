// The code-table cache: one file per market in the InitDat folder, named
// by the market type in signed decimal with the extension "int":
//   i32 version 1000, the 6272-byte MarketHead, i32 record count N, then N
//   stored stock records (84 bytes for the block-index market, else 52).
// Saving writes the whole table, left-over records included.
#pragma once

#include "data/MarketInfo.h"

// MarketInfo::SaveCodeTable and MarketInfo::LoadCodeTableCache (declared
// in MarketInfo.h) write and read one market's file.

// MarketInfo::SaveCodeTable of the market of the type's group.
int SaveCodeTableOfType(MarketType type);
// Loads every "*.int" file of folder (empty: the InitDat folder) into the
// market of its title's type, creating markets as needed; then numbers the
// categories. Returns 0.
int LoadCodeTableCaches(const char* folder);
