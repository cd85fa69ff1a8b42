/*
 * Ends processes by id or by executable path and logs the outcome to a text file of limited size.
 * ForceExit checks that processes can be listed, resolves id 0 to another copy of this program,
 * calls KillProcess and logs the result with the error kept in the manager. The log settings and
 * the file appends have separate locks, taken one after the other and never nested.
 */
#include "app/ForceExit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/DirectoryTable.h"
#include "platform/File.h"
#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Sync.h"
#include "platform/Time.h"

namespace {

constexpr ULONGLONG kProcessLogLimit = 3145728;  // 3 MB

struct ProcessLogSettings {
    std::mutex lock;
    // Tells a name that was set, even an empty one, from no name at all, which selects the default
    // file.
    bool named = false;
    CString file;
    char* lastLine = nullptr;
    int lastLineSize = 0;
};

ProcessLogSettings& Settings() {
    // Allocated once and never deleted, so the settings outlive the destructors of static objects
    // at exit.
    static ProcessLogSettings* s = new ProcessLogSettings;
    return *s;
}

// Appends are serialised within the process; the file is shared with others.
std::mutex g_appendLock;

}  // namespace

void SetProcessLogFile(const char* fileName) {
    ProcessLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    s.named = fileName != nullptr;
    s.file = fileName ? fileName : "";
}

CString GetProcessLogFile() {
    ProcessLogSettings& s = Settings();
    {
        std::lock_guard<std::mutex> g(s.lock);
        // The name is copied while the lock is held; the default path below is built after its
        // release.
        if (s.named) return s.file;
    }
    return GetDirectory(DIR_HQ_LOG) + "process.log";
}

void SetProcessLogLastLineBuffer(char* buffer, int size) {
    ProcessLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    // The buffer stays the caller's and must remain valid until another call replaces or clears
    // it. A size below 1 turns the copy off just as a null buffer does.
    s.lastLine = size > 0 ? buffer : nullptr;
    s.lastLineSize = buffer ? size : 0;
}

void AppendProcessLog(const char* text, int length, const char* fileName) {
    if (!text || length < 1 || !fileName || !*fileName) return;
    // The text ends at its first zero byte, even when length reaches further.
    std::string_view body(text, strnlen(text, static_cast<size_t>(length)));
    {
        std::lock_guard<std::mutex> g(g_appendLock);
        CFile file;
        // modeNoTruncate keeps the content of an existing file, and shareDenyNone lets other
        // processes open it too. If the open fails the whole function returns, so the last-line
        // buffer keeps its old text.
        if (!file.Open(fileName, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                     CFile::shareDenyNone | CFile::typeBinary))
            return;
        // The size is tested before the new line is added, so the file can pass the limit by one
        // line until the next append empties it.
        if (file.GetLength() > kProcessLogLimit) file.SetLength(0);
        SYSTEMTIME st{};
        GetLocalTime(&st);
        CString line;
        line.Format("[%04d-%02d-%02d %02d:%02d:%02d] ", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                    st.wSecond);
        line.Append(body.data(), static_cast<int>(body.size()));
        line += "\r\n";
        file.SeekToEnd();
        file.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
        file.Close();
    }
    ProcessLogSettings& s = Settings();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.lastLine) {
        // Clearing the whole buffer leaves no tail of a longer earlier text. The copy holds the
        // text without its time stamp.
        std::memset(s.lastLine, 0, static_cast<size_t>(s.lastLineSize));
        gbk::CopyToField(s.lastLine, static_cast<size_t>(s.lastLineSize), body);
    }
}

// With an empty file name AppendProcessLog returns at once, which is what keeps the log silent.
void LogProcessLine(const CString& line) { AppendProcessLog(line, line.GetLength(), GetProcessLogFile()); }

BOOL CProcessManager::InitPSAPI() {
    m_ready = process::CanListProcesses(&m_lastError);
    return m_ready ? TRUE : FALSE;
}

std::vector<ProcessManagerEntry> CProcessManager::ListProcesses() const {
    std::vector<ProcessManagerEntry> out;
    for (const auto& p : process::ListProcesses()) {
        ProcessManagerEntry e;
        e.processId = static_cast<DWORD>(p.pid);
        // A process whose path cannot be read stays in the list with both texts empty; the
        // searches by path skip it.
        if (!p.exePath.empty()) {
            e.exePath = path::FromNativeToSystem(p.exePath);
            e.exeName = path::FileName(e.exePath.view());
        }
        out.push_back(std::move(e));
    }
    return out;
}

DWORD CProcessManager::FindOtherProcess(const char* exePath) {
    if (!exePath || !*exePath) return 0;
    const DWORD self = static_cast<DWORD>(process::CurrentProcessId());
    // Either spelling of the separators names the same file.
    std::string want = path::Normalize(exePath);
    for (const auto& e : ListProcesses())
        if (e.processId != self && !e.exePath.IsEmpty() && path::EqualsNoCase(path::Normalize(e.exePath.view()), want))
            return e.processId;
    return 0;
}

int CProcessManager::TerminateByPath(const char* exePath) {
    if (!exePath || !*exePath || !InitPSAPI()) return 0;
    const std::string want = path::Normalize(exePath);
    // Leaving out the own id matters here: KillProcess on it would end this program in the middle
    // of the loop.
    const DWORD self = static_cast<DWORD>(process::CurrentProcessId());
    int ended = 0;
    for (const auto& e : ListProcesses())
        if (e.processId != self && !e.exePath.IsEmpty() && path::EqualsNoCase(path::Normalize(e.exePath.view()), want) &&
            KillProcess(e.processId))
            ++ended;
    return ended;
}

BOOL CProcessManager::KillProcess(DWORD processId) {
    // As a signed process id, 0 or a value above 0x7FFFFFFF would be zero or negative, which the
    // POSIX kill call takes as a group of processes instead of one.
    if (processId == 0 || processId > 0x7FFFFFFFu) {
        m_lastError = ESRCH;
        return FALSE;
    }
    if (processId == static_cast<DWORD>(process::CurrentProcessId())) process::ExitNow(0);
    // Cleared so that an older error is not reported. If the call fails without setting errno,
    // ESRCH is used, so a failure does not leave error 0.
    errno = 0;
    if (process::Terminate(static_cast<int>(processId))) {
        m_lastError = 0;
        return TRUE;
    }
    m_lastError = errno ? errno : ESRCH;
    return FALSE;
}

BOOL ForceExit(DWORD processId) {
    CProcessManager manager;
    if (!manager.InitPSAPI()) {
        LogProcessLine(CString::Formatted("manager.InitPSAPI()错误号:%i,nProcess:%i", manager.GetLastError(),
                               static_cast<int>(processId)));
        return FALSE;
    }
    // When no other copy runs the id stays 0; KillProcess then refuses it with ESRCH and the
    // failure is logged.
    if (processId == 0) processId = manager.FindOtherProcess(path::ExecutablePath().c_str());

    // Ending this process does not return, so it logs nothing.
    if (manager.KillProcess(processId)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        LogProcessLine(CString::Formatted("成功关闭 nProcess:%i", static_cast<int>(processId)));
        return TRUE;
    }
    LogProcessLine(
        CString::Formatted("ForceExit错误号:%i,nProcess:%i", manager.GetLastError(), static_cast<int>(processId)));
    return FALSE;
}
