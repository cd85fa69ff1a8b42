// The reader of a stock's memo index: the memo browser keeps every stock's
// memos as a plain sequence of 335-byte records in "<code>\<code>.idx"
// inside the Memo folder (the code text without market type, so two
// exchanges' stocks of one code share their memos). A record holds a
// zero-terminated title from offset 5 and the memo's date (i32 yyyymmdd)
// at offset 195; the rest of it is the browser's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"

constexpr int kMemoIndexRecordSize = 335;

struct MemoIndexRecord {
    std::array<uint8_t, kMemoIndexRecordSize> bytes{};

    // As the browser builds a new record: zeros, and the last byte of each
    // of its two 31-byte date-time fields 255.
    MemoIndexRecord();
    CString GetTitle() const;
    int32_t GetDate() const;
};

// The path of the stock's memo index (the Memo folder, code, "\", code,
// ".idx"); empty for no code or an empty code text.
CString MemoIndexPath(const StockCode* code);

// Replaces list by the records of the stock's memo index in file order (a
// shorter rest of the file is not read) and returns their count. A null
// code or an empty code text returns 0 and leaves list alone; a missing or
// unreadable file empties it.
int LoadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list);
