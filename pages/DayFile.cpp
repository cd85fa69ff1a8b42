/*
 * Day answers go through ParseDayAnswer into integer records, and MergeDayRecords turns these into
 * float records while weaving them into the history that ReadDayFile returned. WriteDayFile then
 * encodes the merged list and replaces the file with it. The functions share no state, so the
 * caller carries the vectors from step to step. The merge relies on the two date orders: the
 * history runs newest first, the answer oldest first.
 */
#include "pages/DayFile.h"

#include <algorithm>
#include <cstring>

#include "data/MarketType.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kWholeHistory = 32000;
constexpr int kFewestRecords = 10;
constexpr int64_t kSecondsPerDay = 86400;

// Splits a yyyymmdd number by division: 20240315 gives year 2024 - 1900 = 124, month 3 - 1 = 2 and
// day 15.
std::time_t LocalMidnight(int32_t date) {
    std::tm day{};
    day.tm_year = date / 10000 - 1900;
    day.tm_mon = date / 100 % 100 - 1;
    day.tm_mday = date % 100;
    // A negative value lets mktime work out whether summer time applies on that date.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

void PutFloat(std::string& out, float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

float GetFloat(const char* at) {
    float value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

}  // namespace

int DayRequestCount(int32_t startDate, std::time_t now) {
    int64_t count = kWholeHistory;
    if (startDate != 0) {
        // The one added is a second, not a day. For a start 30 days back, asked at 15:00, the span
        // is 2592000 + 54001 seconds, which divides down to 30; a start date of today gives 0 and
        // is raised to 10 below.
        const int64_t span = static_cast<int64_t>(now) - static_cast<int64_t>(LocalMidnight(startDate)) + 1;
        count = span / kSecondsPerDay;
        // A start date in the future gives a negative count, and its distance is used instead.
        if (count < 0) count = -count;
    }
    if (count < kFewestRecords) return kFewestRecords;
    // Counts from 32001 to 32767 pass unchanged; only a larger one becomes 32000.
    if (count > 32767) return kWholeHistory;
    return static_cast<int>(count);
}

CString DayFileName(const StockCode& code) {
    const bool shanghai = MarketClassOf(code.m_wMarket) == kMarketClassStocks && ExchangeOf(code.m_wMarket) == 0x100;
    return CString::Formatted("%d-%s.dat", shanghai ? 1 : 0, code.GetCode().GetString());
}

bool ParseDayAnswer(const uint8_t* data, size_t length, std::vector<DayAnswerRecord>& records) {
    records.clear();
    ByteReader in(data, length);
    in.ReadString(16);
    const uint32_t count = in.U32();
    // The count must fit the bytes that follow (20 + n x 32).
    if (!in.Ok() || count > in.Remaining() / kDayAnswerRecordSize) return false;
    // Reserving comes after the check above, so a false count cannot ask for a huge block. With
    // 100 bytes left, 3 records are accepted and 4 refused; bytes left over are ignored.
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        DayAnswerRecord r;
        r.date = in.I32();
        r.open = in.I32();
        r.high = in.I32();
        r.low = in.I32();
        r.close = in.I32();
        r.signedValue = in.I32();
        r.unsignedValue = in.U32();
        // The seven fields take 28 bytes; reading four more moves on to the next 32-byte record.
        in.U32();  // not used
        records.push_back(r);
    }
    return in.Ok();
}

// The divisor must not be zero. With a divisor of 100, a price of 1234 becomes 12.34.
DayFileRecord ConvertDayRecord(const DayAnswerRecord& r, float divisor) {
    DayFileRecord out;
    out.date = r.date;
    out.open = static_cast<float>(r.open) / divisor;
    out.high = static_cast<float>(r.high) / divisor;
    out.low = static_cast<float>(r.low) / divisor;
    out.close = static_cast<float>(r.close) / divisor;
    // A float holds whole numbers exactly only up to 16777216, so larger values are rounded here.
    out.amount = static_cast<float>(r.unsignedValue);
    out.volume = static_cast<float>(r.signedValue) / 10.0f;
    return out;
}

// Walks the answer backwards so that both lists run newest first, in one pass. File dates 5, 3, 1
// and answer dates 3, 4 give 5, 4, 3, 1, with 3 taken from the answer. Both inputs must already be
// sorted, as nothing is sorted here.
std::vector<DayFileRecord> MergeDayRecords(const std::vector<DayFileRecord>& file,
                                           const std::vector<DayAnswerRecord>& answer, float divisor) {
    std::vector<DayFileRecord> merged;
    merged.reserve(file.size() + answer.size());
    size_t at = 0;
    for (auto it = answer.rbegin(); it != answer.rend(); ++it) {
        while (at < file.size() && file[at].date > it->date) merged.push_back(file[at++]);
        // Skips a single file record, which relies on the file holding each date once.
        if (at < file.size() && file[at].date == it->date) ++at;
        merged.push_back(ConvertDayRecord(*it, divisor));
    }
    merged.insert(merged.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return merged;
}

// Fields are copied one by one in the machine's byte order. DecodeDayFile reads them at fixed
// offsets, so the two must change together.
std::string EncodeDayFile(const std::vector<DayFileRecord>& records) {
    std::string out;
    out.reserve(records.size() * kDayFileRecordSize);
    for (const DayFileRecord& r : records) {
        char date[4];
        std::memcpy(date, &r.date, 4);
        out.append(date, 4);
        for (float value : {r.open, r.high, r.low, r.close, r.amount, r.volume}) PutFloat(out, value);
    }
    return out;
}

// Empty input is valid and gives true with no records.
bool DecodeDayFile(std::string_view bytes, std::vector<DayFileRecord>& records) {
    records.clear();
    if (bytes.size() % kDayFileRecordSize != 0) return false;
    records.reserve(bytes.size() / kDayFileRecordSize);
    for (size_t at = 0; at < bytes.size(); at += kDayFileRecordSize) {
        const char* p = bytes.data() + at;
        DayFileRecord r;
        std::memcpy(&r.date, p, 4);
        r.open = GetFloat(p + 4);
        r.high = GetFloat(p + 8);
        r.low = GetFloat(p + 12);
        r.close = GetFloat(p + 16);
        r.amount = GetFloat(p + 20);
        r.volume = GetFloat(p + 24);
        records.push_back(r);
    }
    return true;
}

std::vector<DayFileRecord> ReadDayFile(const CString& path) {
    std::vector<DayFileRecord> records;
    std::string bytes;
    if (!files::Exists(path.view()) || !files::ReadAll(path.view(), bytes)) return records;
    // The size is tested first, so a file of more than 1048576 records is set aside without being
    // decoded.
    if (bytes.size() / kDayFileRecordSize > static_cast<size_t>(kDayFileMaxRecords) || !DecodeDayFile(bytes, records)) {
        // Kept aside, not lost: the next write starts a new history.
        files::Rename(path.view(), (path + ".bad").view());
        records.clear();
    }
    return records;
}

// The whole file is replaced, so the records must be the full merged history, not just the new
// days.
bool WriteDayFile(const CString& path, const std::vector<DayFileRecord>& records) {
    return atomicfile::WriteFile(path.view(), EncodeDayFile(records));
}
