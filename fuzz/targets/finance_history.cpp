// Finance history files: a file that is not whole records is refused; a
// file of whole records loads every record, sorted by report date, and
// every search over them answers a position inside the records.
//
// Input: the search dates (two i32), then the file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/FinanceHistory.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"

namespace {

constexpr size_t kHead = 8;

void CheckSearches(const ByteBuffer& buffer, int count, int32_t from, int32_t to) {
    for (bool binary : {false, true})
        for (bool sorted : {false, true}) {
            const int at = FindFinanceHistoryDate(buffer, from, -1, -1, binary, sorted);
            FUZZ_CHECK(at >= -1 && at < count);
            if (at >= 0 && !binary && !sorted) FUZZ_CHECK(GetFinanceHistoryRecord(buffer, at)->m_nReportDate == from);
        }
    int first = -1, end = -1;
    FindFinanceHistoryRange(buffer, from, to, &first, &end);
    // -1 stands for a date not found.
    FUZZ_CHECK(first >= -1 && first <= count && end >= -1 && end <= count);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        const std::string file = path::ToNative(GetFinanceHistoryPath("600000").view());
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        return file;
    }();
    if (size < kHead) return 0;
    int32_t from = 0, to = 0;
    std::memcpy(&from, data, 4);
    std::memcpy(&to, data + 4, 4);
    const size_t length = size - kHead;
    fuzz::WriteFile(path, fuzz::Text(data + kHead, length));

    FinanceStore store;
    const bool whole = length > 0 && length % sizeof(FinanceHistoryRecord) == 0;
    FUZZ_CHECK(store.Load("600000") == whole);
    // Codes 003xxx read the file of 600xxx.
    ByteBuffer shared;
    FUZZ_CHECK(ReadFinanceHistory("003000", shared) == whole);
    if (!whole) {
        FUZZ_CHECK(store.IsEmpty() && store.GetCount() == 0 && !store.GetRecord(0));
        return 0;
    }
    const int count = store.GetCount();
    FUZZ_CHECK(static_cast<size_t>(count) == length / sizeof(FinanceHistoryRecord));
    FUZZ_CHECK(!store.GetRecord(count) && !store.GetRecord(-1));
    std::vector<int32_t> dates;
    for (size_t i = 0; i < length; i += sizeof(FinanceHistoryRecord)) {
        int32_t date;
        std::memcpy(&date, data + kHead + i + 6, 4);
        dates.push_back(date);
    }
    std::sort(dates.begin(), dates.end());
    for (int i = 0; i < count; ++i) {
        const FinanceHistoryRecord* record = store.GetRecord(i);
        FUZZ_CHECK(record && record->m_nReportDate == dates[static_cast<size_t>(i)]);
        FUZZ_CHECK(GetFinanceHistoryValue(record, kFinanceHistoryDateField) == record->m_nReportDate);
        for (int id = kFinanceHistoryFieldBase - 1; id <= kFinanceHistoryDateField + 1; ++id) GetFinanceHistoryValue(record, id);
    }
    CheckSearches(shared, count, from, to);
    CheckSearches(shared, count, dates.front(), dates.back());
    LacksFinanceHistory(shared, "600000");
    return 0;
}
