// The forced end of a process and the process log.
//
// ForceExit(0) ends another running copy of this program (same executable,
// compared without regard to case); ForceExit(own id) ends this process at
// once with exit code 0, running no exit handlers or destructors; any other
// id ends that process. Each call writes one line to the process log and
// never shows a message.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

BOOL ForceExit(DWORD processId);

// One process as the process manager lists it.
struct ProcessManagerEntry {
    DWORD processId = 0;
    CString exePath;  // system form ('\'), empty when it cannot be read
    CString exeName;  // file name and extension of exePath
};

// Lists processes and ends them. Lives for one forced-exit call.
class CProcessManager {
public:
    // TRUE when processes can be listed (the /proc file system is there).
    BOOL InitPSAPI();
    // Ends the process (this one: at once, with exit code 0). FALSE when
    // there is no such process or it cannot be ended; the reason is in
    // GetLastError().
    BOOL KillProcess(DWORD processId);
    // The first other process whose executable path equals exePath without
    // regard to case, or 0.
    DWORD FindOtherProcess(const char* exePath);
    // Ends every other process whose executable path equals exePath
    // without regard to case; how many were ended.
    int TerminateByPath(const char* exePath);
    // Every process, in id order.
    std::vector<ProcessManagerEntry> ListProcesses() const;
    // The system error (errno) of the last failed step, 0 when none.
    int GetLastError() const { return m_lastError; }

private:
    bool m_ready = false;
    int m_lastError = 0;
};

// Appends "[yyyy-mm-dd hh:mm:ss] " + the first length bytes of text + "\r\n"
// to fileName (created when missing); a file over 3,145,728 bytes is emptied
// first. Nothing happens for a null text, a length below 1 or a null name.
void AppendProcessLog(const char* text, int length, const char* fileName);
// Appends one line to the process log file (GetProcessLogFile).
void LogProcessLine(const CString& line);

// The file ForceExit writes to: the name set here, or by default
// "process.log" in the log folder ("HqLog\"). An empty name (not null)
// keeps the log silent.
void SetProcessLogFile(const char* fileName);
CString GetProcessLogFile();
// A buffer that receives a copy of the last logged text (cut at a whole
// character to size - 1 bytes); null to stop.
void SetProcessLogLastLineBuffer(char* buffer, int size);
