// The ex-rights map: every stock's list of ex-rights events, keyed by the
// six code characters alone (the market type is not part of the key), and
// its file default.PWR in the Setting folder.
//
// default.PWR: a 12-byte head (zeros), then per stock a 16-byte block head
// (code characters at offset 2), 20-byte events (unsigned seconds of the
// event day's local midnight, bonus, rights, rights price, dividend as
// floats) and the 32-bit end mark -1.
//
// Formula workers read lists while the user interface reloads or edits
// the map: look-ups and a stock's adjustment hold the map's lock shared,
// loads, saves, clears and edits hold it exclusively. Records and lists
// that a reload or clear replaces are retired until the process ends, so
// a pointer a worker still holds never dangles.
#pragma once

#include <shared_mutex>
#include <vector>

#include "app/StockCode.h"
#include "data/ExRightsRecord.h"

// Fills factor and offset from the four stored values: factor =
// 1 + bonus + rights (1 when that is 0), offset = rights * rights price -
// dividend, each formed in double and rounded once to float.
void DeriveExRightsFactors(ExRightsRecord* record);

// With the default path (Setting folder + "default.PWR", any letter case)
// saves the map there and returns 0. With another path (empty: the default
// file) parses that file; when it yields at least one stock block closed by
// its end mark the file is copied over default.PWR (for a non-empty path)
// and the map replaced, and the number of stocks is returned; otherwise 0
// and the file and map stay as they were.
int LoadExRightsFile(const char* path);

// Empties out and copies the stock's record pointers into it; only stocks
// of the stocks class have events here. Returns the count.
int GetExRightsRecords(const StockCode* code, ExRightsList& out);
// Whether the map holds any stock's events (false before a file is loaded).
bool HasExRightsEvents();
// The stock's list, created empty when absent (no market-class test);
// null for a null code or before the map exists. Editing the list needs
// the map's lock held exclusively.
ExRightsList* GetOrCreateExRightsList(const StockCode* code);
// The list under the code's characters, or null (lock held by the caller).
const ExRightsList* FindExRightsList(const StockCode* code);
// Retires every list and empties the map; with deleteMap the map itself
// goes too (the next load makes it anew). Returns 0.
int ClearExRightsMap(bool deleteMap);

std::shared_mutex& GetExRightsMapLock();

// Makes an empty map when none was loaded, so that the first record of a
// program without a file has a list to go into (lock held exclusively).
void EnsureExRightsMap();
// Keeps a record taken out of its list until the process ends, since a
// worker may still hold a copy of the list (lock held exclusively by the
// caller). Null is ignored.
void RetireExRightsRecord(ExRightsRecord* record);

// Replaces the whole map (held exclusively) with the lists given, keyed by
// their codes' characters (the first list of a code wins), and saves it
// to default.PWR, also when empty. The number of stocks.
struct ExRightsStock {
    StockCode code;
    std::vector<ExRightsRecord> records;
};
int ReplaceExRightsMap(const std::vector<ExRightsStock>& stocks);
