// The finance map: every stock's current FinanceRecord, keyed by its code
// characters with blanks trimmed (the market type is not part of the key),
// and its file curfinance.fin in the Setting folder.
//
// curfinance.fin: an 8-byte head (zeros), then 166-byte records: 4 zero
// bytes, 6 code characters (zero-filled), the 39 values as floats. A body
// whose length is a multiple of 216 but not of 166 is in the older
// 216-byte layout and is converted record by record.
//
// Formula workers read records while the user interface reloads the map:
// look-ups hold the map's lock shared, loads, saves and clears hold it
// exclusively, and replaced records are retired until the process ends.
//
// A record with a value its kind never takes (IsPlausibleFinanceValues) is
// refused: the look-up does not answer it, but no check loses a stored
// record. A refused record of curfinance.fin is saved back as it was read;
// a refused record of an import or a delivery gives way to the stored
// record of its code, in the look-up and in the file. Refusals are counted
// in a run-log line.
#pragma once

#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/StockCode.h"
#include "data/FinanceRecord.h"

// With the default path (Setting folder + "curfinance.fin", any letter
// case) saves the map in load order and returns 0. With another path
// (empty: the default file) parses it; when it yields at least one record
// the look-up answers, the map is replaced (for a non-empty path also saved
// to curfinance.fin) and the number of stocks the look-up answers returned;
// otherwise 0, and the file and the map stay as they were.
int LoadFinanceFile(const char* path);

// The stock's record (stocks class only), or null. The record stays owned
// by the map; a reload retires it but never frees it.
const FinanceRecord* GetFinanceRecord(const StockCode* code);

// Retires every record and empties the map; with deleteMap the map itself
// goes too. Returns 0.
int ClearFinanceMap(bool deleteMap);

std::shared_mutex& GetFinanceMapLock();

// Replaces the whole map (held exclusively) with the records given (the
// first record of a code wins) and saves it to curfinance.fin unless it is
// empty. The number of stocks the look-up answers.
int ReplaceFinanceMap(const std::vector<std::pair<std::string, FinanceRecord>>& records);

// The map being built by a load: the 216-byte converter adds its records
// through it. The first record of a code wins; false when the code (trimmed)
// is empty or already present.
class FinanceRecordSink {
public:
    virtual ~FinanceRecordSink() = default;
    virtual bool Add(const std::string& code, const FinanceRecord& record) = 0;
};
