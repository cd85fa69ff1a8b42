/*
 * Loads bars from files that are plain arrays of BarRecord, and opens the store's data files.
 * LoadBarFile checks the request and the file size, picks the range of records and reads it into
 * buffers of the calling thread's worker. Stored periods are returned straight from the result
 * array, others pass through the worker's merge. LoadDayBars only builds a request and takes the
 * same path.
 */
#include "data/CVqDisk.h"

#include <mutex>
#include <set>
#include <string>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "data/BarWorker.h"
#include "data/DataPaths.h"
#include "data/ExRightsAdjust.h"
#include "platform/FileAccess.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {
constexpr uint64_t kBarSize = sizeof(BarRecord);

// One run-log line per damaged file and process: the file stays as it is
// and is read again by every load.
void ReportDamagedBarFile(const CString& path) {
    // Both statics are shared by all threads, hence the lock. It is released before the log is
    // written, so a slow log holds up no other load.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(path.str()).second) return;
    }
    AppendRunLog((std::string("盘后数据读取:文件已损坏,未读入 ") + path.str()).c_str());
}
}  // namespace

CVqDisk::CVqDisk() { InitDataStore(); }

bool CVqDisk::CheckRequest(const RequestHeader* header, int minimum, uint16_t type) {
    if (!header) return false;
    if (type != 0 && header->m_wType != type) return false;
    if (header->m_nCount == 0) return true;
    return header->BodyLength() >= minimum;
}

std::unique_ptr<CFile> OpenDataFile(const char* path, int flag) {
    if (!path || !*path) return nullptr;
    std::unique_ptr<CFile> file;
    if (flag == 0) {
        CreateDirectoryForFile(path, TRUE);
        // The path gets its new contents only through Close, so a caller that gives up simply
        // drops the object.
        file = std::make_unique<CAtomicFile>();
        if (!file->Open(path, CFile::modeCreate | CFile::modeWrite)) return nullptr;
        return file;
    }
    file = std::make_unique<CFile>();
    if (fileaccess::OpenForUpdate(*file, path, CFile::modeReadWrite | CFile::shareDenyNone)) return file;
    // Reached when the file is missing or the first open failed. modeNoTruncate keeps the contents
    // if the file does exist after all.
    if (file->Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone))
        return file;
    return nullptr;
}

uint64_t GetDataFileSize(const char* path) {
    if (!path || !*path) return 0;
    return files::FileSize(path).value_or(0);
}

const BarArray* CVqDisk::LoadBarFile(const RequestHeader* request, const BarRequestHead* body, int mode,
                                     int exRights) {
    if (!request || !body || !CheckRequest(request, 20, 0)) return nullptr;
    if (mode < kLoadWindow || mode > kLoadWhole) return nullptr;
    if (mode == kLoadWhole && body->m_wSkip != 0) return nullptr;

    const CString path = BuildDataFilePath(&body->m_code, static_cast<uint16_t>(body->m_nKind), 0, "",
                                           &body->m_nPeriod);
    // Opened for reading only: a load never creates or changes a file.
    if (path.IsEmpty()) return nullptr;
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    const uint64_t size = file->GetLength();
    // A size that is no multiple of the record means a torn file. The upper limit keeps the record
    // count within int and the byte count within UINT for the casts below. An empty file also
    // fails, but is not reported as damage.
    if (size < kBarSize || size % kBarSize != 0 || size > 0x7FFFFFF0u) {
        if (size != 0) ReportDamagedBarFile(path);
        return nullptr;
    }
    const uint64_t total = size / kBarSize, skip = body->m_wSkip;
    // The converted mode always takes the whole file and ignores skip. For a window this test also
    // keeps total - skip below from wrapping.
    if (mode != kLoadConverted && skip >= total) return nullptr;

    uint64_t first = 0, count = total;
    if (mode == kLoadWindow) {
        const uint64_t wanted = body->m_wCount;
        // With 100 bars, skip 10 and 30 wanted, the window starts at bar 60 and ends with bar 89.
        // With 95 wanted it is cut to the 90 bars from the start of the file.
        if (total < skip + wanted) {
            count = total - skip;
        } else {
            first = total - skip - wanted;
            count = wanted;
        }
    }
    if (count == 0) return nullptr;
    BarRequestHead request1 = *body;
    // Changed in the copy only, after the path was built from the caller's period: that period
    // still chooses the file, while the bars are handled as stored.
    if (mode != kLoadConverted) request1.m_nPeriod = 1;
    BarWorker& worker = GetThreadBarWorker();
    // A stored period needs no merge: the records go straight into the
    // result array, as the converter's copy would give them.
    const bool direct = BarConverter::IsStoredPeriod(request1);
    BarRecord* records = nullptr;
    std::vector<BarRecord>& scratch = worker.ReadBuffer();
    if (direct) {
        // This is the array an earlier load in this mode returned, so that result is overwritten
        // from here on, even if the read then fails.
        BarArray* result = worker.GetResult(mode);
        result->Resize(static_cast<int>(count));
        records = result->GetOwned();
    } else {
        scratch.resize(count);
        records = scratch.data();
    }
    const UINT bytes = static_cast<UINT>(count * kBarSize);
    if (!records || file->Seek(static_cast<LONGLONG>(first * kBarSize), CFile::begin) != first * kBarSize ||
        file->Read(records, bytes) != bytes) {
        // Empties the result so that no half-read bars remain in it.
        if (direct) worker.GetResult(mode)->Resize(0);
        return nullptr;
    }
    file.reset();
    // The slot is another process's handle (or pointer): meaningless here.
    for (uint64_t i = 0; i < count; ++i) records[i].m_dwExtraHandle = 0;

    if (direct) {
        // The direct path skips Convert, which is handed exRights below, so the adjustment is made
        // here, and for day bars only.
        if (exRights && request1.m_nKind == kDataDayBars)
            AdjustBarsForExRights(records, static_cast<int>(count), &request1.m_code, exRights);
        return worker.GetResult(mode);
    }
    const BarArray* result = worker.Convert(records, static_cast<int>(count), &request1, mode, exRights, 1);
    return IsEmptyBarArray(result) ? nullptr : result;
}

const BarArray* CVqDisk::LoadDayBars(const StockCode& code) {
    struct {
        RequestHeader header;
        BarRequest body;
    } request{};
    // The braces above zero the skip and count fields, which this mode does not use.
    request.header.m_wType = 0x0402;
    request.header.m_nCount = 3;
    request.body.m_nPeriod = 1;
    request.body.m_nKind = kDataDayBars;
    request.body.m_code = code;
    // The result shares the thread's slot for converted loads, so the next load in that mode on
    // this thread replaces it.
    return LoadBarFile(&request.header, &request.body, kLoadConverted, 0);
}
