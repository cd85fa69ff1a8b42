/*
 * Appends time-stamped lines through one shared file object that is opened on demand and kept
 * between calls. The first append also hands the file's path to the crash report. Closing drops
 * the object, so a later append opens the file again.
 */
#include "app/RunLog.h"

#include <memory>
#include <mutex>

#include "app/DirectoryTable.h"
#include "platform/CrashReport.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Time.h"

namespace {

constexpr ULONGLONG kRunLogLimit = 0x100000;  // 1 MB

struct RunLog {
    std::mutex lock;
    std::unique_ptr<CFile> file;
};

RunLog& TheLog() {
    static RunLog* log = new RunLog;  // entries may come until the very end
    return *log;
}

}  // namespace

void AppendRunLog(const char* text) {
    RunLog& log = TheLog();
    std::lock_guard<std::mutex> g(log.lock);
    if (!log.file) {
        auto file = std::make_unique<CFile>();
        CString name = GetDirectory(DIR_SETTING) + "runlog.dat";
        if (!file->Open(name, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                  CFile::shareDenyNone | CFile::typeBinary))
            return;
        // Kept only after a successful open; a failure leaves the pointer null, which is what
        // makes the next entry retry.
        log.file = std::move(file);
        SetCrashReportRunLog(path::ToNative(name.GetString()));
    }
    // A file of exactly 1,048,576 bytes is kept, so one entry can still carry it past the limit.
    if (log.file->GetLength() > kRunLogLimit) log.file->SetLength(0);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString line;
    line.Format("%04d-%02d-%02d %02d:%02d:%02d\t%s\r\n", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, text ? text : "");
    log.file->SeekToEnd();
    log.file->Write(line.GetString(), static_cast<UINT>(line.GetLength()));
}

void CloseRunLog() {
    RunLog& log = TheLog();
    std::lock_guard<std::mutex> g(log.lock);
    log.file.reset();
}
