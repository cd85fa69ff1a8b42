/*
 * Wraps IPv4 TCP connections and a listener, each object owning one descriptor, with -1 for none.
 * Timeouts come from polling before the actual call, so descriptors stay blocking except while a
 * connect is under way. Failures come back as a bool or an IoResult; Connect and Listen also give
 * a text. Connect, Listen and move assignment first close what the object held, so objects can be
 * reused.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace net {

namespace {

// Waits for events on fd; true when one came, false on timeout or error.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        // poll also reports errors and hang-ups that were not asked for, so true means only that
        // the next call will not wait; that call tells what happened.
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

void SetBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0) ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Turns off the gathering of small packets, so short messages leave at once.
void NoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this test, assigning a socket to itself would close its connection.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        // Left in place, the number would be closed by both destructors, the second time perhaps
        // hitting an unrelated file that got it meanwhile.
        other.m_fd = -1;
    }
    return *this;
}

bool TcpSocket::Connect(const std::string& host, uint16_t port, int timeoutMs, std::string& error) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
        return false;
    }
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::freeaddrinfo(found);
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // A blocking connect would wait as long as the system likes; non-blocking it returns
    // EINPROGRESS and WaitFor can bound it.
    SetBlocking(fd, false);
    int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (rc != 0 && errno == EINPROGRESS) {
        if (!WaitFor(fd, POLLOUT, timeoutMs)) {
            ::close(fd);
            error = "connect timed out";
            return false;
        }
        // The socket becomes writable on failure too, so SO_ERROR decides. A refused connection
        // gives ECONNREFUSED here, which goes into errno for the message below.
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        rc = soError == 0 ? 0 : -1;
        errno = soError;
    }
    if (rc != 0) {
        // The text is made before close, which may change errno.
        error = std::string("connect: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // SendAll relies on blocking mode: it would take a full send buffer (EAGAIN) for a broken
    // link.
    SetBlocking(fd, true);
    NoDelay(fd);
    m_fd = fd;
    return true;
}

bool TcpSocket::SendAll(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        if (m_fd < 0) return false;
        const ssize_t w = ::send(m_fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // send may take only a part: if 4096 of 10000 bytes go, the next round sends the remaining
        // 5904. After a false result some bytes may already have left.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

IoResult TcpSocket::Receive(void* out, size_t n, size_t& received, int timeoutMs) {
    received = 0;
    if (m_fd < 0) return IoResult::Error;
    if (!WaitFor(m_fd, POLLIN, timeoutMs)) return IoResult::Timeout;
    for (;;) {
        // n must be above 0, since a read of zero bytes returns 0 and would pass for the end of
        // the stream.
        const ssize_t r = ::recv(m_fd, out, n, 0);
        if (r > 0) {
            received = static_cast<size_t>(r);
            return IoResult::Ok;
        }
        if (r == 0) return IoResult::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return IoResult::Timeout;
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Error;
    }
}

// Keeps the descriptor open, unlike Close: its number could otherwise be reused while another
// thread still reads from it.
void TcpSocket::Shutdown() {
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void TcpSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool TcpListener::Listen(const std::string& host, uint16_t port, std::string& error) {
    Close();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Takes numeric addresses only; a name such as "localhost" is refused.
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error = "not a dotted address: " + host;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Allows binding a port again while old connections on it are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // With port 0 the system picks one, so the real number is read back for Port().
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_fd = fd;
    return true;
}

IoResult TcpListener::Accept(TcpSocket& client, int timeoutMs) {
    if (m_fd < 0) return IoResult::Error;
    if (!WaitFor(m_fd, POLLIN, timeoutMs)) return IoResult::Timeout;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return IoResult::Error;
    NoDelay(fd);
    // The move assignment closes a connection that client still held.
    client = TcpSocket(fd);
    return IoResult::Ok;
}

void TcpListener::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

bool LoopbackPair(TcpSocket& a, TcpSocket& b) {
    TcpListener listener;
    std::string error;
    if (!listener.Listen("127.0.0.1", 0, error)) return false;
    // One thread is enough: the system completes the connection in the listen queue before Accept
    // is called. The listener closes on return, and the accepted connection lives on.
    if (!a.Connect("127.0.0.1", listener.Port(), 2000, error)) return false;
    return listener.Accept(b, 2000) == IoResult::Ok;
}

}  // namespace net
