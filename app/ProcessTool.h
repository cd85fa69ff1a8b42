// The process tool: finds running processes by executable path, finds or
// brings forward their top-level windows, and launches programs and
// shortcuts. Paths are system paths (GBK, '\' or '/').
//
// Top-level windows come from a window directory that the window half
// installs (SetProcessWindowDirectory); without one no process has windows.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// One top-level window as the window directory reports it. Window handles
// are the 32-bit handles of the window half.
struct ProcessWindowInfo {
    uint32_t window = 0;
    DWORD processId = 0;
    bool hasParent = false;
    bool visible = false;
    bool minimised = false;
    CString text;       // window text (up to 1023 bytes are looked at)
    CString className;
};

class IProcessWindowDirectory {
public:
    virtual ~IProcessWindowDirectory() = default;
    // All top-level windows in enumeration (z) order.
    virtual std::vector<ProcessWindowInfo> TopLevelWindows() = 0;
    // Sends the registered message "AllProgramShareMsg" (wParam 1, lParam 0)
    // and returns the answer.
    virtual intptr_t SendShareMessage(uint32_t window) = 0;
    // Restores when minimised, shows when showHidden and hidden, makes it the
    // foreground and active window with the focus.
    virtual void Activate(uint32_t window, bool showHidden) = 0;
    // Sends WM_COPYDATA (dwData, bytes) with sender as the wParam.
    virtual intptr_t SendCopyData(uint32_t window, uint32_t sender, uintptr_t id, const void* data, size_t size) = 0;
};

// Installs the directory (null removes it); the caller keeps it alive.
void SetProcessWindowDirectory(IProcessWindowDirectory* directory);
IProcessWindowDirectory* GetProcessWindowDirectory();

// One listed process.
struct CProcessListEntry {
    DWORD processId = 0;
    CString exePath;  // system form, empty when it cannot be read
};

// The processes running now, in id order.
class CProcessList {
public:
    CProcessList();
    const std::vector<CProcessListEntry>& Entries() const { return m_entries; }

private:
    std::vector<CProcessListEntry> m_entries;
};

class CProcessTool {
public:
    // flags for FindProcessWindow
    enum : DWORD { FIND_ANY_ANSWER = 1, FIND_UNTITLED = 2 };

    // A process running the program: with exactLongPath FALSE, also one that
    // runs any program from the same folder. 0 when none.
    DWORD FindProcessByPath(const char* programPath, BOOL exactLongPath);
    // The first top-level window of the process without a parent that has a
    // text (unless flags hold FIND_UNTITLED), the class name when given
    // (without regard to case), and answers "AllProgramShareMsg" with a
    // non-zero value (unless flags hold FIND_ANY_ANSWER). 0 when none.
    uint32_t FindProcessWindow(DWORD processId, DWORD flags, const char* className = nullptr);
    // Brings the first titled parentless window of the process forward;
    // returns it, or 0.
    uint32_t ActivateProcessWindow(DWORD processId);
    // As ActivateProcessWindow among visible windows only.
    BOOL ActivateVisibleProcessWindow(DWORD processId);
    // Starts a program (or a shortcut's target) with an argument text and a
    // working folder (may be empty). Returns the new process id; -1 when it
    // cannot be started, and -1 as well after starting a shortcut.
    int Launch(const char* programPath, const char* arguments, const char* folder);
    // A shortcut is a symbolic link named "*.lnk"; its target is resolved
    // (environment variables written %NAME% are expanded). FALSE when the
    // path is not a shortcut or its target cannot be read.
    BOOL ResolveShortcut(const char* shortcutPath, CString& target);

    // The command line Launch runs: the path in double quotes when it holds
    // a blank or a tab, then a blank and the arguments when there are any.
    static CString BuildCommandLine(const char* programPath, const char* arguments);
};
