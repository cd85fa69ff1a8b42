// Information record files and memo indexes: a record file that is not
// whole 520-byte records reads as none and is never appended to; a whole
// one reads every record, finds its own first item, and takes a new item
// once. A memo index reads its whole records, each title inside its field.
//
// Input: an information item (256 bytes), then the file.
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "data/MemoIndex.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"

namespace {

constexpr size_t kItemSize = 256;

void CheckRecordFile(const uint8_t* item, std::string_view file) {
    static const std::string path = fuzz::ScratchFolder() + "records.dat";
    fuzz::WriteFile(path, file);
    int count = -1;
    const std::vector<BYTE> records = ReadRecordFile520(path.c_str(), count);
    const bool whole = file.size() % kInfoRecordSize == 0;
    FUZZ_CHECK(count == (whole ? static_cast<int>(file.size() / kInfoRecordSize) : 0));
    FUZZ_CHECK(records.size() == static_cast<size_t>(count) * kInfoRecordSize);
    if (count > 0) {
        FUZZ_CHECK(IsInInfoRecordFile(records.data(), path.c_str()));
        FUZZ_CHECK(IsInfoItemInIndex(records.data(), path.c_str()) == 1);
    }
    fuzz::WriteFile(path, file);  // an empty file was deleted by the read
    const BOOL there = IsInInfoRecordFile(item, path.c_str());
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    const BOOL added = AppendInfoRecord(item, &code, "f", "p", "k", "i.ini", path.c_str());
    FUZZ_CHECK(!added || (whole && !there));
    int after = 0;
    ReadRecordFile520(path.c_str(), after);
    if (added) {
        FUZZ_CHECK(after == count + 1);
        FUZZ_CHECK(IsInInfoRecordFile(item, path.c_str()));
        FUZZ_CHECK(!AppendInfoRecord(item, &code, "f", "p", "k", "i.ini", path.c_str()));
    } else if (!file.empty()) {
        FUZZ_CHECK(fuzz::ReadFile(path) == file);  // refused: the file is left as it was
    }
}

void CheckMemoIndex(std::string_view file) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    static const std::string path = [&] {
        const std::string native = path::ToNative(MemoIndexPath(&code).view());
        std::filesystem::create_directories(std::filesystem::path(native).parent_path());
        return native;
    }();
    fuzz::WriteFile(path, file);
    std::vector<MemoIndexRecord> list(3);
    const int count = LoadMemoIndex(&code, list);
    FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) == file.size() / kMemoIndexRecordSize);
    FUZZ_CHECK(list.size() == static_cast<size_t>(count));
    for (const MemoIndexRecord& record : list) {
        FUZZ_CHECK(record.GetTitle().GetLength() < kMemoIndexRecordSize);
        record.GetDate();
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return true;
    }();
    (void)ready;
    if (size < kItemSize) return 0;
    const std::string_view file = fuzz::Text(data + kItemSize, size - kItemSize);
    CheckRecordFile(data, file);
    CheckMemoIndex(file);
    return 0;
}
