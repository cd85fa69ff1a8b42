/*
 * Wraps one POSIX descriptor behind class-library flags and seek values. Open translates the
 * flags, resolves the path to its native form and stores the descriptor; reading, writing and
 * seeking then share the kernel's file offset. A descriptor of -1 means closed, and the calls that
 * use it test for that first.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

CFile::~CFile() { CFile::Close(); }

BOOL CFile::Open(const char* systemPath, UINT flags) {
    Close();
    if (!systemPath || !*systemPath) return FALSE;
    int oflags = O_CLOEXEC;
    // The low two bits hold the access mode; 0, and also 3, opens for reading.
    const UINT access = flags & 0x3;
    if (access == modeWrite) oflags |= O_WRONLY;
    else if (access == modeReadWrite) oflags |= O_RDWR;
    else oflags |= O_RDONLY;
    if (flags & modeAppend) oflags |= O_APPEND;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    }
    const std::string native = path::ToNative(systemPath);
    int fd;
    do {
        fd = ::open(native.c_str(), oflags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FALSE;
    struct stat st {};
    // The system lets a folder be opened for reading, so folders are turned away here, before m_fd
    // is set.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FALSE;
    }
    m_fd = fd;
    // Neither Close nor a failed Open clears this, so the path last opened can still be asked for.
    m_path = systemPath;
    return TRUE;
}

void CFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_fd < 0 || count == 0) return 0;
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // An error ends the loop like the end of the file does, and the bytes read before it are
        // still counted.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (m_fd < 0) return FALSE;
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FALSE;
        done += static_cast<size_t>(n);
    }
    return TRUE;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_fd < 0) return 0;
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return r < 0 ? GetPosition() : static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
    if (m_fd < 0) return 0;
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    return r < 0 ? 0 : static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG length) {
    return (m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(length)) == 0) ? TRUE : FALSE;
}

void CFile::Flush() {
    if (m_fd >= 0) ::fsync(m_fd);
}

CString CFile::GetFileName() const {
    // The later separator wins: in "a\b/c.txt" b is 1 and f is 3, so Mid(4) gives "c.txt".
    const int b = m_path.ReverseFind('\\');
    const int f = m_path.ReverseFind('/');
    return m_path.Mid((b > f ? b : f) + 1);
}
