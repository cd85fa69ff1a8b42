// Information record files (favourites, search results): a sequence of
// 520-byte records, each an information item (256 bytes), the stock code
// (8 bytes, zero when none) and the item's information-path fields text
// (256 bytes, zero-padded). Also the local information folders.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int kInfoRecordSize = 520;

// InfoData\ + name (default "Favorites\"), created with every level; empty
// when the name would leave InfoData.
CString GetInfoSubFolder(const char* name = nullptr);
// InfoData\Search\, created.
CString GetInfoSearchFolder();
// TRUE when every level of a relative path built from outside text stays
// inside its base folder: no "..", no root, no drive.
bool IsInsideInfoFolder(const CString& relative);

// The records of the file, count set; none for a missing or unreadable file
// or one whose length is no multiple of 520 (kept). An empty file is deleted.
std::vector<BYTE> ReadRecordFile520(const char* path, int& count);
// TRUE when a record has the item's title (ignoring case), date and number.
BOOL IsInInfoRecordFile(const BYTE* item, const char* path);
// 1 when the index file (520-byte records; a file of another length counts
// as empty) holds a record with the record's title, date and number; else 0.
int IsInfoItemInIndex(const BYTE* record, const char* indexPath);
// Adds one record unless the item is there already; the file is replaced
// whole, so an interrupted write keeps the old records. FALSE for no item,
// no path, an item already there, a damaged file or a failed write.
BOOL AppendInfoRecord(const BYTE* item, const StockCode* code, const char* format, const char* provider,
                      const char* key, const char* iniFile, const char* path);
// Adds the items that are not there yet (nor twice among themselves) with
// one whole-file replace; the number added (0 when the file is damaged or
// cannot be written: it then keeps its old records).
int AppendInfoRecords(const std::vector<const BYTE*>& items, const StockCode* code, const char* format,
                      const char* provider, const char* key, const char* iniFile, const char* path);
// With remove, deletes the file (TRUE whatever happens); without, empties
// it (FALSE when it cannot be written). FALSE for an empty path.
BOOL DeleteOrEmptyFile(const char* path, BOOL remove);
