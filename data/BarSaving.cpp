// Saving bars received or imported into the stock's bar file: merged into
// what the file holds, never in place of it, and only bars the plausibility
// rule accepts.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PeriodTable.h"
#include "app/RunLog.h"
#include "app/ServerCapability.h"
#include "data/BarFileMerge.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleRecords.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr uint64_t kLargestBarFile = 0x7FFFFFF0u;

enum class StoredBars { kRead, kMissing, kUnreadable, kRagged };

void LogSave(const char* what, const CString& path) {
    AppendRunLog((std::string("盘后数据保存:") + what + path.str()).c_str());
}

// The bars of the file as they are (a missing file holds none).
StoredBars ReadStoredBars(const CString& path, std::vector<BarRecord>& bars) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return files::Exists(path.view()) ? StoredBars::kUnreadable : StoredBars::kMissing;
    const uint64_t size = file.GetLength();
    if (size % sizeof(BarRecord) != 0 || size > kLargestBarFile) return StoredBars::kRagged;
    bars.resize(static_cast<size_t>(size / sizeof(BarRecord)));
    const UINT bytes = static_cast<UINT>(size);
    if (bytes && file.Read(bars.data(), bytes) != bytes) return StoredBars::kUnreadable;
    return StoredBars::kRead;
}

// Reading, merging and writing one file is one step for the process: two
// savers of one file never interleave.
std::mutex& SaveLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

int CVqDisk::SaveBarsAfterHours(const BarRequestHead* request, const BarRecord* bars, int count) {
    if (!request || !bars || count <= 0) return 0;
    const uint16_t kind = static_cast<uint16_t>(request->m_nKind);
    if (GetServerCapabilityWord() & 0x2000) {
        if (!IsStandardPeriod(kind, static_cast<WORD>(request->m_nPeriod))) return 0;
    } else if (kind != kDataDayBars && kind != kDataFiveMinuteBars && kind != kDataMinuteBars) {
        return 0;
    }
    // Bars of a period built from a shorter one would land in the shorter
    // period's file (ten-day bars in the day file): only a period's own file
    // takes its bars.
    if (!HasOwnBarFile(kind, request->m_nPeriod)) return 0;
    const CString path = BuildDataFilePath(&request->m_code, kind, 0, "", &request->m_nPeriod);
    if (path.IsEmpty()) {
        AppendRunLog("盘后数据保存:行情数据没有初始化或代码不存在");
        return 0;
    }
    std::lock_guard<std::mutex> guard(SaveLock());
    std::vector<BarRecord> stored;
    switch (ReadStoredBars(path, stored)) {
    case StoredBars::kUnreadable: LogSave("文件不能打开", path); return 0;
    case StoredBars::kRagged: LogSave("文件已损坏,未写入 ", path); return 0;
    case StoredBars::kRead:
    case StoredBars::kMissing: break;
    }
    // Only plausible bars go in (a damaged or hostile answer rewrites no
    // stored bar), each judged on its own and against its neighbours.
    BarFileRules rules;
    rules.kind = kind;
    rules.period = request->m_nPeriod;
    rules.stock = FindStock(&request->m_code, false);
    int dropped = 0;
    const std::vector<BarRecord> given = PlausibleBarsFor(stored, bars, count, rules, dropped);
    if (dropped > 0) LogSave(("丢弃不合理的记录" + std::to_string(dropped) + "条 ").c_str(), path);
    switch (MergeBarRecords(stored, given.data(), static_cast<int>(given.size()))) {
    case BarMergeResult::kUnordered: LogSave("文件日期顺序错乱,未写入 ", path); return 0;
    case BarMergeResult::kUnchanged: return 1;
    case BarMergeResult::kChanged: break;
    }
    if (stored.empty()) return 1;
    const uint64_t bytes = uint64_t{stored.size()} * sizeof(BarRecord);
    if (bytes > kLargestBarFile) {
        LogSave("数据太多,未写入 ", path);
        return 0;
    }
    CreateDirectoryForFile(path, TRUE);
    CAtomicFile file;
    if (!file.Open(path)) {
        LogSave("文件不能打开", path);
        return 0;
    }
    file.Write(stored.data(), static_cast<UINT>(bytes));
    if (!file.Commit()) {
        LogSave("文件写入失败 ", path);
        return 0;
    }
    return 1;
}
