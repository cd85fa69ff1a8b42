// The ".exchange" file of a contract: the line orders the user drew on its
// K-line page, kept in the DrawLineExchange folder as "<code>.exchange", a
// plain sequence of 17516-byte records (at most 360). The page reads the
// records that are still in force each time it shows the contract.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int kExchangeRecordSize = 17516;
constexpr int kExchangeRecordLimit = 360;

using ExchangeRecord = std::vector<BYTE>;

// A record is in force while its active word (i32 at 17000) is set and its
// time value (i64 seconds at 16992) is unset or falls on today.
bool IsStampToday(const BYTE* record);

// DrawLineExchange folder + the code text + ".exchange"; empty without a code.
CString ExchangeFilePath(const StockCode* code);

// The records in force of the file, in file order. A file that is not a
// whole number of records, holds more than 360 or cannot be read whole is
// damaged and deleted; a file without a record in force is deleted too.
int ReadExchangeRecords(const char* path, std::vector<ExchangeRecord>& records);
