/*
 * Lets a starting copy close the one already running on the same folder and then take over its
 * socket. AskOtherCopyToClose connects, sends the request, reads the process id from the answer
 * and waits for that process to end, killing it after the wait. Listener is the other side: a
 * thread in Serve answers requests and calls the callback, until the destructor wakes it through a
 * pipe. Both sides derive the address from SocketPathFor, so they meet only if it gives both the
 * same path. A caller asks first and starts its Listener afterwards, because Start removes the
 * socket file by which the older copy is reached.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/CrashReport.h"
#include "platform/LocalSocketAddress.h"
#include "platform/Process.h"

namespace singleinstance {

namespace {

constexpr const char* kSocketName = ".corvelstar.sock";
constexpr auto kKillGrace = std::chrono::milliseconds(500);

using localsocket::IsAbstract;

// The address of the folder's socket.
bool MakeAddress(const std::string& path, sockaddr_un& addr, socklen_t& length) {
    localsocket::MakeAddress(path, addr, length);
    return true;
}

// Polls every 20 ms, since waitpid works only for child processes. The process is looked at before
// the clock, so one already gone counts as ended even with a wait of zero.
bool WaitForExit(int pid, std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (process::IsAlive(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Reads one line (without its "\n") within the time left.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline) {
    line.clear();
    // Reads byte by byte, so nothing after the line break is consumed. The cap stops a peer that
    // never sends one: 127 characters and a line break pass, 128 characters fail.
    while (line.size() < 128) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

void WriteAll(int fd, const char* text) {
    size_t len = strlen(text);
    while (len > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would end
        // the process by default.
        ssize_t n = send(fd, text, len, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

}  // namespace

std::string SocketPathFor(const std::string& nativeFolder) {
    return SocketPathFor(nativeFolder, ::access(nativeFolder.c_str(), W_OK | X_OK) == 0);
}

std::string SocketPathFor(const std::string& nativeFolder, bool folderWritable) {
    std::string path = nativeFolder;
    // "/opt/x" and "/opt/x/" must give one path, and one hash below, or two copies on the same
    // folder would miss each other.
    if (path.empty() || path.back() != '/') path += '/';
    if (folderWritable) return path + kSocketName;
    // A folder that cannot hold the socket: the user's runtime folder holds
    // one named after the program folder, so every copy started on that
    // folder finds the same.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime && ::access(runtime, W_OK | X_OK) == 0 ? runtime : "/tmp";
    if (dir.back() != '/') dir += '/';
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
    char name[48];
    // The name has 32 characters however long the folder's path is: 11 for the prefix, 16 hex
    // digits and 5 for the ending. This matters because a socket address holds only a short path.
    std::snprintf(name, sizeof(name), "corvelstar-%016llx.sock", static_cast<unsigned long long>(hash));
    return dir + name;
}

ClaimResult AskOtherCopyToClose(const std::string& nativeFolder, std::chrono::milliseconds wait) {
    // Starts as NoOtherCopy, and every return before a usable process id leaves it so: no socket,
    // no connection, no answer or a malformed one.
    ClaimResult result;
    std::string path = SocketPathFor(nativeFolder);
    sockaddr_un addr;
    socklen_t length;
    MakeAddress(path, addr, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return result;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        close(fd);
        return result;
    }
    WriteAll(fd, "CLOSE\n");
    std::string line;
    // The answer has two seconds of its own; the caller's wait begins only once the process id is
    // known.
    auto answerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool answered = ReadLine(fd, line, answerDeadline);
    close(fd);
    if (!answered || line.rfind("PID ", 0) != 0) return result;
    int pid = atoi(line.c_str() + 4);
    // atoi gives 0 for text that is no number, and kill with 0 or a negative id would signal whole
    // process groups. The own id is refused so that a copy never waits for or kills itself.
    if (pid <= 0 || pid == getpid()) return result;
    result.otherPid = pid;
    if (WaitForExit(pid, wait)) {
        result.outcome = ClaimOutcome::OtherClosed;
        return result;
    }
    if (kill(pid, SIGKILL) != 0) {
        result.error = errno;
        result.outcome = ClaimOutcome::KillFailed;
        return result;
    }
    WaitForExit(pid, kKillGrace);
    result.outcome = ClaimOutcome::OtherKilled;
    return result;
}

// The header only declares this type, so it must be complete here before the destructor below,
// which destroys the unique_ptr to it.
struct Listener::Thread {
    std::thread thread;
};

std::unique_ptr<Listener> Listener::Start(const std::string& nativeFolder, std::function<void()> onCloseRequest) {
    std::unique_ptr<Listener> listener(new Listener);
    listener->m_path = SocketPathFor(nativeFolder);
    listener->m_onClose = std::move(onCloseRequest);
    sockaddr_un addr;
    socklen_t length;
    MakeAddress(listener->m_path, addr, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // A socket file left by a copy that was killed is stale: nobody accepts.
    if (!IsAbstract(listener->m_path)) unlink(listener->m_path.c_str());
    // bind fails on a path that already exists, so the old file has to be gone by now.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return nullptr;
    }
    // Connecting needs write permission on the socket file, so with 0600 other ordinary users
    // cannot send a close request.
    if (!IsAbstract(listener->m_path)) chmod(listener->m_path.c_str(), 0600);
    if (pipe2(listener->m_wakePipe, O_CLOEXEC) != 0) {
        close(fd);
        if (!IsAbstract(listener->m_path)) unlink(listener->m_path.c_str());
        return nullptr;
    }
    // Set only when nothing can fail with a null return any more: on the earlier returns the
    // destructor finds -1 and neither closes the socket again nor probes the path. It must also
    // precede the thread, which reads it.
    listener->m_socket = fd;
    listener->m_thread = std::make_unique<Thread>();
    Listener* self = listener.get();
    listener->m_thread->thread = std::thread([self] {
        PrepareThreadForCrashReports();
        self->Serve();
    });
    return listener;
}

void Listener::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // The wake pipe is checked before the socket, so shutting down wins over a waiting client.
        if (r < 0 || (fds[1].revents & (POLLIN | POLLHUP))) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string line;
        // Clients are served one at a time; the deadline keeps a silent one from holding up the
        // others and the destructor's join for long.
        bool ok = ReadLine(client, line, std::chrono::steady_clock::now() + std::chrono::seconds(2));
        if (ok && line == "CLOSE") {
            char answer[32];
            snprintf(answer, sizeof(answer), "PID %d\n", static_cast<int>(getpid()));
            WriteAll(client, answer);
        }
        close(client);
        // Called after the client is closed, so a slow callback does not delay the answer. It must
        // not destroy the Listener: the destructor joins this very thread.
        if (ok && line == "CLOSE" && m_onClose) m_onClose();
    }
}

Listener::~Listener() {
    if (m_wakePipe[1] >= 0) {
        char c = 'q';
        (void)!write(m_wakePipe[1], &c, 1);
    }
    // Joined before any descriptor is closed, because Serve still polls them until it returns.
    if (m_thread && m_thread->thread.joinable()) m_thread->thread.join();
    if (m_socket >= 0) {
        // Closed before the probe below, which would otherwise connect to this very socket and
        // take it for a newer copy.
        close(m_socket);
        // Remove the file only while it is still ours (a newer copy may
        // have replaced it).
        struct stat st {};
        if (!IsAbstract(m_path) && stat(m_path.c_str(), &st) == 0) {
            sockaddr_un addr;
            socklen_t length;
            MakeAddress(m_path, addr, length);
            int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            bool someoneListens = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), length) == 0;
            if (probe >= 0) close(probe);
            if (!someoneListens) unlink(m_path.c_str());
        }
    }
    for (int fd : m_wakePipe) {
        if (fd >= 0) close(fd);
    }
}

}  // namespace singleinstance
