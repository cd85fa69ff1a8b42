// Formatted output that a signal handler may use: a fixed buffer, its own
// number formatting and write(2); nothing allocates or takes a lock.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Gathers characters in a fixed 1024-byte buffer and writes them out when it is full, on Flush or
// on destruction. The descriptor stays the caller's and is not closed here. Copying is barred,
// since two copies would write the same buffered bytes twice.
class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int fd) : m_fd(fd) {}
    ~SignalSafeWriter() { Flush(); }
    SignalSafeWriter(const SignalSafeWriter&) = delete;
    SignalSafeWriter& operator=(const SignalSafeWriter&) = delete;

    void Text(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(s[i]);
    }
    void Text(const char* s) {
        while (s && *s) Put(*s++);
    }
    // Upper-case hexadecimal, at least `width` digits (more when needed).
    void Hex(uint64_t v, int width) {
        // Digits come lowest first and are printed backwards: Hex(0x1F, 4) stores F and 1, pads
        // two zeros and gives 001F.
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v != 0 && n < 16);
        for (int i = n; i < width; ++i) Put('0');
        while (n > 0) Put(digits[--n]);
    }
    void Decimal(int64_t v) {
        char digits[24];
        int n = 0;
        // Negating as unsigned keeps the lowest int64_t defined: its magnitude, 2^63, does not fit
        // the signed type.
        uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0) Put('-');
        while (n > 0) Put(digits[--n]);
    }
    void Flush() {
        size_t done = 0;
        while (done < m_len) {
            const ssize_t w = ::write(m_fd, m_buf + done, m_len - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        // Emptied even after a failed write, so that Put has room again; the unwritten rest is
        // dropped.
        m_len = 0;
    }

private:
    void Put(char c) {
        if (m_len == sizeof(m_buf)) Flush();
        m_buf[m_len++] = c;
    }
    int m_fd;
    char m_buf[1024];
    size_t m_len = 0;
};
