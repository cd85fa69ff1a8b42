// A stock's day file below LMEDATA: 28-byte records, newest first, no
// header (i32 date yyyymmdd; open, high, low, close, then the answer's
// unsigned value and its signed value / 10, all 32-bit floats). Day
// answers (types 0x0400, 0x0402, 0x040D: a 20-byte head whose bytes 16-19
// count the 32-byte records that follow, oldest first) are merged in, the
// answer winning on equal dates.
//
// Files are untrusted: a length that is no multiple of 28 is kept aside as
// "<name>.bad" and the merge starts empty; the file is written through the
// atomic replace, so a failed write keeps the history as it was.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"

struct DayFileRecord {
    int32_t date = 0;
    float open = 0, high = 0, low = 0, close = 0;
    float amount = 0;  // the answer's unsigned value
    float volume = 0;  // the answer's signed value / 10
    bool operator==(const DayFileRecord&) const = default;
};
constexpr size_t kDayFileRecordSize = 28;
constexpr size_t kDayAnswerRecordSize = 32;
constexpr size_t kDayAnswerHeadSize = 20;
constexpr int kDayFileMaxRecords = 1 << 20;

// One record of a day answer as it arrives.
struct DayAnswerRecord {
    int32_t date = 0;
    int32_t open = 0, high = 0, low = 0, close = 0;
    int32_t signedValue = 0;
    uint32_t unsignedValue = 0;
};

// The records a request asks for: 32000 without a start date, else the
// days from the start date to now plus one, at least 10 and at most 32000
// (worked out in 32 bits, so a long span is never cut short).
int DayRequestCount(int32_t startDate, std::time_t now);

// "1-600000.dat" for a Shanghai share (class 0x1000, exchange 0x100), else
// "0-<code>.dat".
CString DayFileName(const StockCode& code);

// The answer's records; false when the count does not fit the bytes.
bool ParseDayAnswer(const uint8_t* data, size_t length, std::vector<DayAnswerRecord>& records);

// The converted record (prices divided by the divisor).
DayFileRecord ConvertDayRecord(const DayAnswerRecord& record, float divisor);

// Merges the answer (oldest first) into the file's records (newest first).
std::vector<DayFileRecord> MergeDayRecords(const std::vector<DayFileRecord>& file,
                                           const std::vector<DayAnswerRecord>& answer, float divisor);

std::string EncodeDayFile(const std::vector<DayFileRecord>& records);
// False when the length is no multiple of 28 (records left empty).
bool DecodeDayFile(std::string_view bytes, std::vector<DayFileRecord>& records);

// Reads the file's records: a missing file gives none; a file of a length
// no multiple of 28 is renamed "<path>.bad" and gives none.
std::vector<DayFileRecord> ReadDayFile(const CString& path);
// Writes the records through the atomic replace; false when it failed
// (the file is then as it was).
bool WriteDayFile(const CString& path, const std::vector<DayFileRecord>& records);
