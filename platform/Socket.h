// TCP sockets for the communication plug-in and the loopback test server.
//
// Blocking sockets with timeouts: every wait takes milliseconds (-1 waits
// without end). A socket is closed by its destructor; Shutdown (any thread)
// wakes a thread blocked in Receive on the same socket, which then sees the
// end of the stream. SIGPIPE is never raised: a write to a closed peer
// fails with an error instead. Host names are resolved by the system
// resolver; the test server listens on 127.0.0.1 only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

enum class IoResult { Ok, Closed, Timeout, Error };

class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(int fd) : m_fd(fd) {}
    ~TcpSocket() { Close(); }
    TcpSocket(TcpSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to host:port within timeoutMs; error gets the reason.
    bool Connect(const std::string& host, uint16_t port, int timeoutMs, std::string& error);
    bool IsOpen() const { return m_fd >= 0; }

    // Writes all n bytes (blocking); false when the link failed.
    bool SendAll(const void* data, size_t n);
    // Reads up to n bytes: Ok with received > 0, Closed at the end of the
    // stream, Timeout when nothing came within timeoutMs.
    IoResult Receive(void* out, size_t n, size_t& received, int timeoutMs);
    // Ends both directions; a blocked Receive returns Closed.
    void Shutdown();
    void Close();

private:
    int m_fd = -1;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener() { Close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on host (a dotted address) and port (0: any free port).
    bool Listen(const std::string& host, uint16_t port, std::string& error);
    uint16_t Port() const { return m_port; }
    // Waits up to timeoutMs for a client; Ok with client set on success.
    IoResult Accept(TcpSocket& client, int timeoutMs);
    void Close();

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// A connected pair over the loopback interface (benchmarks, tests).
bool LoopbackPair(TcpSocket& a, TcpSocket& b);

}  // namespace net
