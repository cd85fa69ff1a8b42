/*
 * Implements a file held in memory, where reads, writes and seeks share one position.
 */
#include <algorithm>
#include <cstring>

#include "platform/File.h"

UINT CMemFile::Read(void* buffer, UINT count) {
    // A position past the end, which Seek allows, reads nothing; this test also keeps the
    // subtraction below from wrapping.
    if (m_pos >= m_bytes.size() || count == 0) return 0;
    size_t n = std::min<size_t>(count, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

BOOL CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) return TRUE;
    // Overwrites in place and grows only as needed: 2 bytes at position 3 of 4 give 5.
    if (m_pos + count > m_bytes.size()) m_bytes.resize(m_pos + count);
    std::memcpy(m_bytes.data() + m_pos, buffer, count);
    m_pos += count;
    return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    // Any origin other than begin and current counts from the end.
    LONGLONG base = from == begin ? 0 : (from == current ? static_cast<LONGLONG>(m_pos) : static_cast<LONGLONG>(m_bytes.size()));
    LONGLONG target = base + offset;
    if (target < 0) target = 0;
    m_pos = static_cast<size_t>(target);
    return m_pos;
}

BOOL CMemFile::SetLength(ULONGLONG length) {
    m_bytes.resize(static_cast<size_t>(length));
    if (m_pos > m_bytes.size()) m_pos = m_bytes.size();
    return TRUE;
}
