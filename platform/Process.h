// Processes: listing through /proc, ending one (SIGTERM, then SIGKILL after
// a bounded wait), starting a program detached from this one, and the
// running executable. Paths here are native (UTF-8, '/').
#pragma once

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <string>
#include <vector>

namespace process {

struct ProcessEntry {
    int pid = 0;
    // Full path of the process's executable; empty when it cannot be read
    // (another user's process, a kernel thread, a process that just ended).
    std::string exePath;
    // File name of exePath, else the short command name from /proc.
    std::string name;
};

// True when processes can be listed (the /proc file system is there);
// otherwise false with the system error in *error when given.
bool CanListProcesses(int* error = nullptr);

// Every process visible in /proc, in ascending id order.
std::vector<ProcessEntry> ListProcesses();

// The executable path of one process, or empty.
std::string ExecutablePath(int pid);
std::string CurrentExecutablePath();
int CurrentProcessId();

// True while the process exists and has not ended (a zombie counts as ended).
bool IsAlive(int pid);

// Ends a process: SIGTERM, and SIGKILL when it is still alive after grace.
// Our own child is reaped. True when the process is gone afterwards. Never
// ends this process (see ExitNow).
bool Terminate(int pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

// Ends this process at once with code, without running exit handlers or
// destructors (what the system calls terminating its own process).
[[noreturn]] void ExitNow(int code);

// Starts program (a native path) with the given arguments (argv[1..]) in its
// own session, detached from this process: it is not our child, so it
// outlives us and never remains a zombie; its standard streams are
// /dev/null and it inherits no other descriptor. workDir may be empty. Returns the
// new process id, or -1 when the program cannot be started (also when the
// exec fails).
int StartDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = {});

// Starts program (a native path) with the given arguments as a child of
// this process that the caller keeps: it ends with Terminate (which reaps
// it) and its id cannot be reused until then. Its standard streams are
// /dev/null and it inherits no other descriptor; workDir may be empty.
// Returns the child's id, or -1 when it cannot be started (also when the
// exec fails).
int StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = {});

// The native path of the first executable file named name in the folders of
// the PATH variable, in order; empty when none is found (or name holds '/').
std::string FindOnPath(const std::string& name);

// Splits a command line into arguments with the system's rules: blanks and
// tabs separate; double quotes group (a doubled quote inside quotes is one
// quote); 2n backslashes before a quote give n and a grouping quote, 2n+1
// give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace process
