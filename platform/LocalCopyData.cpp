/*
 * Carries one message per connection over a Unix stream socket: the sender writes kind and length
 * as two 32-bit numbers, then the body, and waits for a 32-bit answer. The receiver accepts on its
 * own thread and handles one client at a time, so a slow handler holds up the next sender. Numbers
 * travel in the machine's own byte order, which fits because both ends share the host. A pipe
 * wakes the thread when the receiver is destroyed.
 */
#include "platform/LocalCopyData.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/CrashReport.h"
#include "platform/LocalSocketAddress.h"

namespace copydata {

namespace {

using Clock = std::chrono::steady_clock;

int Connect(const std::string& path) {
    sockaddr_un addr;
    socklen_t length;
    localsocket::MakeAddress(path, addr, length);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // closed into an error return instead of SIGPIPE, which by default ends the process.
        const ssize_t n = send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The deadline is a fixed point in time, so a peer that trickles single bytes does not extend it.
// On failure, got still tells how many bytes arrived before the cut.
bool ReadAll(int fd, void* data, size_t length, Clock::time_point deadline, size_t* got = nullptr) {
    char* p = static_cast<char*>(data);
    if (got) *got = 0;
    while (length > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        const int r = poll(&waiting, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = read(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
        if (got) *got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool IsListening(const std::string& socketPath) {
    const int fd = Connect(socketPath);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::optional<int32_t> Send(const std::string& socketPath, uint32_t kind, const void* data, uint32_t length,
                            std::chrono::milliseconds timeout) {
    if (length > kMaxMessageBytes || (length && !data)) return std::nullopt;
    const int fd = Connect(socketPath);
    if (fd < 0) return std::nullopt;
    const uint32_t head[2] = {kind, length};
    int32_t answer = 0;
    // The timeout starts only once the request is written, as the && chain evaluates the deadline
    // last.
    const bool ok = WriteAll(fd, head, sizeof head) && (length == 0 || WriteAll(fd, data, length)) &&
                    ReadAll(fd, &answer, sizeof answer, Clock::now() + timeout);
    close(fd);
    if (!ok) return std::nullopt;
    return answer;
}

std::unique_ptr<Receiver> Receiver::Start(const std::string& socketPath, Handler handler, CutHandler cut) {
    std::unique_ptr<Receiver> receiver(new Receiver);
    receiver->m_path = socketPath;
    receiver->m_handler = std::move(handler);
    receiver->m_cut = std::move(cut);
    sockaddr_un addr;
    socklen_t length;
    localsocket::MakeAddress(socketPath, addr, length);
    receiver->m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiver->m_socket < 0) return nullptr;
    // bind fails on a path that already exists, so a socket file left by an earlier run is removed
    // first; abstract names have no file.
    if (!localsocket::IsAbstract(socketPath)) unlink(socketPath.c_str());
    if (bind(receiver->m_socket, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
        listen(receiver->m_socket, 8) != 0 || pipe2(receiver->m_wakePipe, O_CLOEXEC) != 0)
        return nullptr;
    Receiver* self = receiver.get();
    receiver->m_thread = std::thread([self] {
        PrepareThreadForCrashReports();
        self->Serve();
    });
    return receiver;
}

void Receiver::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int r = poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // The wake pipe is looked at before the socket, so a pending client does not delay
        // shutdown.
        if (r < 0 || (fds[1].revents & (POLLIN | POLLHUP))) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Header and body share these two seconds.
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        uint32_t head[2] = {0, 0};
        size_t headGot = 0;
        const bool headWhole = ReadAll(client, head, sizeof head, deadline, &headGot);
        if (!headWhole) {
            // A connection closed without sending a byte is not reported: IsListening does just
            // that.
            if (headGot > 0 && m_cut) m_cut(0, headGot);
            close(client);
            continue;
        }
        if (head[1] > kMaxMessageBytes) {
            if (m_cut) m_cut(head[0], sizeof head);
            close(client);
            continue;
        }
        std::vector<uint8_t> bytes(head[1]);
        size_t bodyGot = 0;
        if (head[1] != 0 && !ReadAll(client, bytes.data(), bytes.size(), deadline, &bodyGot)) {
            // With 100 bytes announced and 40 received, this reports 8 + 40 = 48.
            if (m_cut) m_cut(head[0], sizeof head + bodyGot);
            close(client);
            continue;
        }
        const int32_t answer = m_handler ? m_handler(head[0], bytes) : 0;
        WriteAll(client, &answer, sizeof answer);
        close(client);
    }
}

// Wakes the thread and joins it before closing the descriptors it polls. A handler already running
// is waited for, so the receiver must not be destroyed from its own handler.
Receiver::~Receiver() {
    if (m_wakePipe[1] >= 0) {
        const char c = 'q';
        (void)!write(m_wakePipe[1], &c, 1);
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) {
        close(m_socket);
        if (!localsocket::IsAbstract(m_path)) unlink(m_path.c_str());
    }
    for (int fd : m_wakePipe)
        if (fd >= 0) close(fd);
}

}  // namespace copydata
