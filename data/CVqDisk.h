// CVqDisk: the data-disk object of the local store. Here: loading bars from
// the local bar files and the request check of the local channel. Its
// constructor reads the data roots (InitDataStore).
//
// Bar loading modes:
//   0  a window of at most count records ending skip records before the end,
//      as stored (the period is taken as 1)
//   1  the whole file, merged into the requested period when the period is
//      not a stored one (BarConverter)
//   2  the whole file as stored; skip must be 0
// The result belongs to the calling thread's BarWorker and stays valid
// until that thread loads again in the same mode. Every failure (a short
// request, a missing, empty or ragged file, a failed read) gives null.
#pragma once

#include <cstdint>
#include <memory>

#include "app/RequestHeader.h"
#include "data/BarRecord.h"
#include "platform/CString.h"
#include "platform/File.h"

class CVqDisk {
public:
    enum BarLoadMode : int { kLoadWindow = 0, kLoadConverted = 1, kLoadWhole = 2 };

    CVqDisk();

    // True when the header's type matches (expected 0 matches any) and the
    // body it announces is at least minimum bytes (count 0: type only).
    static bool CheckRequest(const RequestHeader* header, int minimum, uint16_t type);

    static const BarArray* LoadBarFile(const RequestHeader* request, const BarRequestHead* body, int mode,
                                       int exRights);
    // The whole day file of the stock (mode 1, period 1, no ex-rights).
    static const BarArray* LoadDayBars(const StockCode& code);
};

// A file object for the store's data files, owned by the caller; null for
// an empty path or a failed open.
//   flag 1: read-write, shared, created empty when it cannot be opened
//   flag 0: a new file written aside and put in place by Close (atomic
//           replace); without Close the old file stays
std::unique_ptr<CFile> OpenDataFile(const char* path, int flag);
// The file's size in bytes, 0 when it is missing.
uint64_t GetDataFileSize(const char* path);
