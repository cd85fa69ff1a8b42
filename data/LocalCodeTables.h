// The two code tables the program builds from local files rather than from
// a server: the block-index market (0x1400, one entry "BKnnnn" per block,
// so blocks can be listed, quoted and searched by name or initials) and the
// former-name market (0xF000, one copy of a stock's entry per former name
// in Setting\oldname.ini, so an old name finds the stock). Each table keeps
// the stamp of its source file in its head date and is rebuilt only when the
// file changed (or when forced).
#pragma once

#include <vector>

#include "platform/CString.h"

class MarketInfo;

// 1 when the block-index table is usable; 0 without the table or a block.
int BuildBlockIndexTable(bool force);
// Appends the user blocks the table does not hold by name, continuing the
// numbers; 1 when any was appended.
int AppendBlockIndexEntries(MarketInfo* table);
// 1 when the former-name table is usable or unchanged; 0 without the file,
// the table or any key.
int BuildFormerNameTable(bool force);
// Fills entries from first on with the former names of the section's keys
// (each key's names from the last to the first); the number of entries
// taken. Entries past the table's end are counted but not filled.
int AddFormerNames(const std::vector<CString>& keys, const char* section, const char* file, uint16_t marketClass,
                   MarketInfo* table, int first);
