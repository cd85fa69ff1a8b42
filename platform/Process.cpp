#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace process {
namespace {

std::string ReadLink(const std::string& link) {
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    // A replaced or deleted executable reads "path (deleted)".
    static const std::string deleted = " (deleted)";
    if (buf.size() > deleted.size() && buf.compare(buf.size() - deleted.size(), deleted.size(), deleted) == 0)
        buf.resize(buf.size() - deleted.size());
    return buf;
}

std::string ReadSmallFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && out.size() < 4096) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

// State letter from /proc/<pid>/stat ("pid (comm) S ..."); comm may hold
// blanks and parentheses, so the last ')' ends it.
char ProcessState(int pid) {
    std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    return stat[close + 2];
}

bool IsNumber(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

std::string BaseName(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

void WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// Reads exactly n bytes unless the other end closes first.
size_t ReadAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// The program and its arguments as execv takes them (null-terminated),
// pointing into strings of its own.
struct ExecArguments {
    ExecArguments(const std::string& program, const std::vector<std::string>& args) : texts{program} {
        texts.insert(texts.end(), args.begin(), args.end());
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
    }
    ExecArguments(const ExecArguments&) = delete;
    ExecArguments& operator=(const ExecArguments&) = delete;
    std::vector<std::string> texts;
    std::vector<char*> argv;
};

int MaxDescriptor() {
    long n = ::sysconf(_SC_OPEN_MAX);
    return n > 0 && n < 65536 ? static_cast<int>(n) : 65536;
}

// Closes every descriptor from first on except keep; async-signal-safe.
void CloseDescriptorsFrom(int first, int keep, int maxFd) {
#ifdef SYS_close_range
    if (keep > first && ::syscall(SYS_close_range, first, keep - 1, 0) == 0 &&
        ::syscall(SYS_close_range, keep + 1, ~0U, 0) == 0)
        return;
#endif
    for (int fd = first; fd < maxFd; ++fd)
        if (fd != keep) ::close(fd);
}

}  // namespace

bool CanListProcesses(int* error) {
    const bool ok = ::access("/proc/self/exe", F_OK) == 0;
    if (error) *error = ok ? 0 : errno;
    return ok;
}

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> out;
    DIR* dir = ::opendir("/proc");
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        if (!IsNumber(e->d_name)) continue;
        ProcessEntry entry;
        entry.pid = std::atoi(e->d_name);
        entry.exePath = ExecutablePath(entry.pid);
        if (!entry.exePath.empty()) {
            entry.name = BaseName(entry.exePath);
        } else {
            std::string comm = ReadSmallFile(std::string("/proc/") + e->d_name + "/comm");
            while (!comm.empty() && comm.back() == '\n') comm.pop_back();
            entry.name = comm;
        }
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return out;
}

std::string ExecutablePath(int pid) {
    if (pid <= 0) return {};
    return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

std::string CurrentExecutablePath() { return ReadLink("/proc/self/exe"); }

int CurrentProcessId() { return static_cast<int>(::getpid()); }

bool IsAlive(int pid) {
    if (pid <= 0) return false;
    // EPERM: it exists but is not ours to signal.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    // A zombie has ended; only its parent has not collected it yet. When
    // the state cannot be read (it belongs to another user), it exists.
    const char state = ProcessState(pid);
    return state != 'Z' && state != 'X';
}

bool Terminate(int pid, std::chrono::milliseconds grace) {
    if (pid <= 0 || pid == ::getpid()) return false;
    auto reap = [pid] {
        int status;
        ::waitpid(pid, &status, WNOHANG);  // fails harmlessly for others' processes
    };
    if (::kill(pid, SIGTERM) != 0) return false;  // no such process, or not ours to end
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + grace;
    while (IsAlive(pid) && clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (IsAlive(pid)) {
        ::kill(pid, SIGKILL);
        auto killDeadline = clock::now() + std::chrono::seconds(5);
        while (IsAlive(pid) && clock::now() < killDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reap();
    return !IsAlive(pid);
}

void ExitNow(int code) { ::_exit(code); }

std::string FindOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the current folder, which is never searched here.
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

int StartDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    if (program.empty()) return -1;
    // Everything the children need is built before fork: after it only
    // async-signal-safe calls are allowed.
    ExecArguments exec(program, args);
    std::vector<char*>& argv = exec.argv;
    const char* dirArg = workDir.empty() ? nullptr : workDir.c_str();
    // The program gets no share of our standard streams: a pipe it held open
    // would keep whoever reads our output (a terminal session, a test
    // runner) waiting for it.
    const int maxFd = MaxDescriptor();
    int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return -1;

    // The pipe carries the grandchild's id (from the middle child) and, when
    // exec fails, its errno (from the grandchild); a successful exec closes
    // the grandchild's end through O_CLOEXEC.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::close(devNull);
        return -1;
    }
    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(devNull);
        return -1;
    }
    if (middle == 0) {
        ::close(fds[0]);
        ::setsid();
        pid_t child = ::fork();
        if (child < 0) ::_exit(127);
        if (child == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int fd = 0; fd <= 2; ++fd) ::dup2(devNull, fd);  // dup2 clears close-on-exec
            // Nothing else of ours (sockets, files) goes along; only the
            // close-on-exec error pipe stays until the exec.
            CloseDescriptorsFrom(3, fds[1], maxFd);
            int err = 0;
            if (dirArg && ::chdir(dirArg) != 0) err = errno;
            if (!err) {
                ::execv(argv[0], argv.data());
                err = errno;
            }
            int32_t code = err ? err : EINVAL;
            WriteAll(fds[1], &code, sizeof code);
            ::_exit(127);
        }
        int32_t id = static_cast<int32_t>(child);
        WriteAll(fds[1], &id, sizeof id);
        ::_exit(0);
    }
    ::close(fds[1]);
    ::close(devNull);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int32_t id = -1;
    int32_t execError = 0;
    bool gotId = ReadAll(fds[0], &id, sizeof id) == sizeof id;
    bool failed = ReadAll(fds[0], &execError, sizeof execError) == sizeof execError;
    ::close(fds[0]);
    if (!gotId || failed || id <= 0) return -1;
    return id;
}

int StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    if (program.empty()) return -1;
    // Built before fork: after it only async-signal-safe calls are allowed.
    ExecArguments exec(program, args);
    std::vector<char*>& argv = exec.argv;
    const char* dirArg = workDir.empty() ? nullptr : workDir.c_str();
    const int maxFd = MaxDescriptor();
    int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return -1;
    // The pipe carries the exec's errno when it fails; a successful exec
    // closes it through O_CLOEXEC.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::close(devNull);
        return -1;
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(devNull);
        return -1;
    }
    if (child == 0) {
        ::close(fds[0]);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(devNull, fd);
        CloseDescriptorsFrom(3, fds[1], maxFd);
        int err = 0;
        if (dirArg && ::chdir(dirArg) != 0) err = errno;
        if (!err) {
            ::execv(argv[0], argv.data());
            err = errno;
        }
        int32_t code = err ? err : EINVAL;
        WriteAll(fds[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(fds[1]);
    ::close(devNull);
    int32_t execError = 0;
    const bool failed = ReadAll(fds[0], &execError, sizeof execError) == sizeof execError;
    ::close(fds[0]);
    if (failed) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    return child;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t run = 0;
                while (i < n && line[i] == '\\') {
                    ++run;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(run / 2, '\\');
                    if (run % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(run, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

}  // namespace process
