// The contract's ".exchange" file from the order side: an accepted order is
// added to it and a cancelled or refused one taken out of it. Both write
// the whole new file through the atomic replace, so a crash leaves the old
// file or the new one, never a torn one. A file that is not whole records
// is put aside as "<name>.bad" (as the K-line page's loader does), never
// deleted.
#pragma once

#include "dialogs/trading/LineOrderRecord.h"

enum class LineOrderFileResult {
    kWritten,  // the file holds the new set of orders
    kRemoved,  // no order is left: the file is gone
    kNoCode,   // the record names no contract
    kFull,     // the file already holds as many orders as the page reads
    kFailed,   // the file could not be read, written or deleted
};

// The file of the record's contract (empty without a code).
CString LineOrderFilePath(const LineOrderRecord& record);
// Appends the record to the orders in force of its file.
LineOrderFileResult AppendLineOrder(const LineOrderRecord& record);
// Keeps the orders in force whose number differs from the record's.
LineOrderFileResult RemoveLineOrder(const LineOrderRecord& record);
