// The line orders a trader drew ("<code>.exchange"): a file of whole
// 17516-byte records (at most 360) gives the records in force, each whole;
// any other file is put aside as ".bad" with its bytes unchanged and gives
// none. A record's time value may be any 64-bit number.
//
// Input: the file.
#include <filesystem>
#include <vector>

#include "chart/pages/ExchangeMarks.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "600000.exchange";
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::filesystem::remove(path + ".bad");
    fuzz::WriteFile(path, file);
    std::vector<ExchangeRecord> records;
    const int count = ReadExchangeRecords(path.c_str(), records);
    FUZZ_CHECK(count == static_cast<int>(records.size()));
    const bool whole = size % kExchangeRecordSize == 0 && size / kExchangeRecordSize <= kExchangeRecordLimit;
    if (!whole) {
        FUZZ_CHECK(count == 0);
        FUZZ_CHECK(fuzz::ReadFile(path + ".bad") == file);
        return 0;
    }
    FUZZ_CHECK(count <= static_cast<int>(size / kExchangeRecordSize));
    for (const ExchangeRecord& record : records) {
        FUZZ_CHECK(record.size() == static_cast<size_t>(kExchangeRecordSize));
        FUZZ_CHECK(IsStampToday(record.data()));
    }
    // A file with something in force stays as it was; one without goes.
    FUZZ_CHECK(count == 0 ? !std::filesystem::exists(path) : fuzz::ReadFile(path) == file);
    return 0;
}
