#include "chart/pages/ExchangeMarks.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {
constexpr int kTimeOffset = 16992;
constexpr int kActiveOffset = 17000;
constexpr int kExchangeFolder = 40;

// The trader's own order lines: a file that is not whole records is put
// aside (".bad", replacing an older one) for the user, never deleted; the
// page then shows none of its lines.
void KeepDamagedFile(const char* path) {
    const std::string aside = std::string(path) + ".bad";
    const bool moved = files::Rename(path, aside.c_str());
    CString line;
    line.Format(moved ? "画线下单文件%s已损坏, 已改名为%s" : "画线下单文件%s已损坏, 无法改名为%s", path, aside.c_str());
    AppendRunLog(line);
}
}  // namespace

bool IsStampToday(const BYTE* record) {
    if (!record) return false;
    int32_t active = 0;
    int64_t stamp = 0;
    std::memcpy(&active, record + kActiveOffset, sizeof active);
    std::memcpy(&stamp, record + kTimeOffset, sizeof stamp);
    if (!active) return false;
    if (stamp == 0) return true;
    const CTime now = CTime::GetCurrentTime();
    const CTime t(stamp);
    return t.GetYear() == now.GetYear() && t.GetMonth() == now.GetMonth() && t.GetDay() == now.GetDay();
}

CString ExchangeFilePath(const StockCode* code) {
    if (!code) return {};
    CString text = code->GetCode();
    text.Trim();
    if (text.IsEmpty()) return {};
    return GetDirectory(kExchangeFolder) + text + ".exchange";
}

int ReadExchangeRecords(const char* path, std::vector<ExchangeRecord>& records) {
    records.clear();
    if (!path || !*path || !files::IsFile(path)) return 0;
    std::string bytes;
    // A file that could not be read is left as it is; one read whole and
    // found damaged is put aside; one holding nothing of today goes.
    if (!files::ReadAll(path, bytes)) return 0;
    if (bytes.size() % kExchangeRecordSize != 0 ||
        bytes.size() / kExchangeRecordSize > static_cast<size_t>(kExchangeRecordLimit)) {
        KeepDamagedFile(path);
        return 0;
    }
    for (size_t at = 0; at < bytes.size(); at += kExchangeRecordSize) {
        const auto* record = reinterpret_cast<const BYTE*>(bytes.data() + at);
        if (IsStampToday(record)) records.emplace_back(record, record + kExchangeRecordSize);
    }
    if (records.empty()) files::DeleteFile(path);
    return static_cast<int>(records.size());
}
