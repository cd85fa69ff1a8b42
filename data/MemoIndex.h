// A stock's memos: a plain sequence of 335-byte records in the index
// "<code>\<code>.idx" inside the Memo folder (the code text without market
// type, so two exchanges' stocks of one code share their memos; memos
// without a stock live in "default\default.idx"), and one body file per
// memo, "<creation time>.cnt" beside the index, holding the text alone. A
// record holds its state in memory at offset 2 (0 saved, 1 changed, 255
// new; always 0 in the file), a title from offset 5 (64 bytes,
// zero-terminated when shorter), the memo's date (i32 yyyymmdd) at offset
// 195 and its creation time (i32 seconds since 1970), which names its body,
// at offset 199.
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
    static constexpr uint8_t kSaved = 0, kChanged = 1, kNew = 255;
    static constexpr int kTitleSize = 64;

    MemoIndexRecord();
    CString GetTitle() const;
    int32_t GetDate() const;
    uint8_t GetState() const { return bytes[2]; }
    void SetState(uint8_t state) { bytes[2] = state; }
    // At most 64 bytes, cut before a split double-byte character.
    void SetTitle(const char* title);
    void SetDate(int32_t date);
    int32_t GetCreationTime() const;
    void SetCreationTime(int32_t seconds);
};

// The path of the stock's memo index (the Memo folder, code, "\", code,
// ".idx"); empty for no code or an empty code text.
CString MemoIndexPath(const StockCode* code);

// Replaces list by the records of the stock's memo index in file order (a
// shorter rest of the file is not read) and returns their count. A null
// code or an empty code text returns 0 and leaves list alone; a missing or
// unreadable file empties it.
int LoadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list);

// The stock's memo folder with a trailing separator: "<Memo>\<code>\", or
// "<Memo>\default\" for no code or an empty code text.
CString MemoFolder(const StockCode* code);

// Writes the index of the stock (or of the memos without one) whole: the
// records not new, in order, each stored with state 0 (and set to 0).
// Without records the stock's memo folder goes with its bodies, but only
// when readThisSession says its index was read before (a folder whose index
// could not be read keeps its bodies); the default folder is never removed.
// False when a file could not be written.
bool SaveMemoIndex(const StockCode* code, const std::vector<MemoIndexRecord*>& records, bool readThisSession);
// Reads the stock's index (the default one for no code) into list; false
// when the file exists and cannot be read. A missing file is an empty index.
bool ReadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list);

// A creation time for a new memo of the stock: now, moved on a second at a
// time while a body of that name exists, so that every memo has a body of
// its own.
int32_t FreeMemoCreationTime(const StockCode* code, int32_t now);
// Writes the memo's body (the folder made when missing) and marks the
// record saved; false when the file cannot be written.
bool SaveMemoBody(const StockCode* code, MemoIndexRecord& record, const CString& text);
// The memo's body; empty when it cannot be read.
CString LoadMemoBody(const StockCode* code, const MemoIndexRecord& record);
