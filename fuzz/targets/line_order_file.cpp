// The order side of a contract's ".exchange" file: appending an order to
// any file keeps exactly the records in force of another number and adds
// the order once at the end (a file already holding as many as the page
// reads is left alone); a file that is not whole records is put aside as
// ".bad" with its bytes. Taking the order out again leaves exactly the
// records kept, and no file when none is left.
//
// Input: the file.
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "dialogs/trading/LineOrderFile.h"
#include "fuzz/FuzzTarget.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

constexpr int32_t kNumber = 7;

std::string ReadOrNone(const CString& path) {
    std::string bytes;
    return files::IsFile(path.view()) && files::ReadAll(path.view(), bytes) ? bytes : std::string("<none>");
}

// The records of the file in force today with another number, in order.
std::string KeptRecords(std::string_view file) {
    std::string kept;
    for (size_t at = 0; at + kExchangeRecordSize <= file.size(); at += kExchangeRecordSize) {
        const auto* record = reinterpret_cast<const BYTE*>(file.data() + at);
        int32_t number = 0;
        std::memcpy(&number, record + offsetof(LineOrderRecord, m_nNumber), sizeof number);
        if (IsStampToday(record) && number != kNumber) kept.append(file.substr(at, kExchangeRecordSize));
    }
    return kept;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const LineOrderRecord order = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        static LineOrderRecord record{};
        std::memcpy(record.m_stock.m_code.m_szCode, "600000", 6);
        record.m_stock.m_code.m_wMarket = 0x1100;
        record.m_nKind = kLineOrderOpen;
        record.m_nNumber = kNumber;
        record.m_nActive = 1;
        return record;
    }();
    const CString path = LineOrderFilePath(order);
    FUZZ_CHECK(!path.IsEmpty());
    const CString aside = path + ".bad";
    files::DeleteFile(aside.view());
    const std::string_view file = fuzz::Text(data, size);
    files::CreateFolderTree(GetDirectory(40).view());
    fuzz::WriteFile(path::ToNative(path.view()), file);

    const std::string self(reinterpret_cast<const char*>(&order), sizeof order);
    const bool whole = size % kExchangeRecordSize == 0;
    const std::string kept = whole ? KeptRecords(file) : std::string();
    const bool full = kept.size() / kExchangeRecordSize >= static_cast<size_t>(kExchangeRecordLimit);

    const LineOrderFileResult added = AppendLineOrder(order);
    if (!whole) FUZZ_CHECK(ReadOrNone(aside) == file);
    else FUZZ_CHECK(!files::Exists(aside.view()));
    if (full) {
        FUZZ_CHECK(added == LineOrderFileResult::kFull);
        FUZZ_CHECK(ReadOrNone(path) == file);
    } else {
        FUZZ_CHECK(added == LineOrderFileResult::kWritten);
        FUZZ_CHECK(ReadOrNone(path) == kept + self);
    }

    const LineOrderFileResult removed = RemoveLineOrder(order);
    if (kept.empty()) {
        FUZZ_CHECK(removed == LineOrderFileResult::kRemoved);
        FUZZ_CHECK(!files::Exists(path.view()));
    } else {
        FUZZ_CHECK(removed == LineOrderFileResult::kWritten);
        FUZZ_CHECK(ReadOrNone(path) == kept);
    }
    return 0;
}
