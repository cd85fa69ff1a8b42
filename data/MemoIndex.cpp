#include "data/MemoIndex.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"

namespace {
constexpr int kTitleOffset = 5;
constexpr int kTitleEnd = 133;
constexpr int kDateTimeFields[] = {133, 164};
constexpr int kDateTimeFieldSize = 31;
constexpr int kDateOffset = 195;

CString CodeText(const StockCode* code) {
    if (!code) return {};
    CString text = code->GetCode();
    text.Trim();
    return text;
}
}  // namespace

MemoIndexRecord::MemoIndexRecord() {
    for (int field : kDateTimeFields) bytes[static_cast<size_t>(field + kDateTimeFieldSize - 1)] = 255;
}

CString MemoIndexRecord::GetTitle() const {
    const auto* begin = reinterpret_cast<const char*>(bytes.data()) + kTitleOffset;
    const auto* end = reinterpret_cast<const char*>(bytes.data()) + kTitleEnd;
    return CString(std::string(begin, std::find(begin, end, '\0')).c_str());
}

int32_t MemoIndexRecord::GetDate() const {
    int32_t date = 0;
    std::memcpy(&date, bytes.data() + kDateOffset, sizeof date);
    return date;
}

CString MemoIndexPath(const StockCode* code) {
    const CString text = CodeText(code);
    if (text.IsEmpty()) return {};
    return GetDirectory(13) + text + "\\" + text + ".idx";
}

int LoadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list) {
    const CString path = MemoIndexPath(code);
    if (path.IsEmpty()) return 0;
    list.clear();
    std::string file;
    if (!files::Exists(path.GetString()) || !files::ReadAll(path.GetString(), file)) return 0;
    const size_t count = file.size() / kMemoIndexRecordSize;
    list.resize(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(list[i].bytes.data(), file.data() + i * kMemoIndexRecordSize, kMemoIndexRecordSize);
    return static_cast<int>(count);
}
