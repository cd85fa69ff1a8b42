/*
 * Moves raw bytes through a CFile and builds length-prefixed strings on top. Read and Write check
 * the archive's direction and throw on the wrong one; a short Read shows only in its count, which
 * ReadExact turns into an exception. ReadCString decodes the prefix, checks the length before
 * allocating, and converts UTF-16 text to GBK so that both kinds return the same string type.
 */
#include "platform/Archive.h"

#include <cstdint>

#include "platform/GbkText.h"

UINT CArchive::Read(void* buffer, UINT count) {
    if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly, "archive is not loading");
    if (!m_file || count == 0) return 0;
    return m_file->Read(buffer, count);
}

void CArchive::ReadExact(void* buffer, UINT count) {
    if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile, "archive ends early");
}

void CArchive::Write(const void* buffer, UINT count) {
    if (IsLoading()) throw CArchiveException(CArchiveException::readOnly, "archive is not storing");
    if (!m_file) throw CArchiveException(CArchiveException::generic, "archive has no file");
    if (count && !m_file->Write(buffer, count)) throw CArchiveException(CArchiveException::generic, "archive write failed");
}

ULONGLONG CArchive::BytesLeft() const {
    if (!m_file) return 0;
    ULONGLONG len = m_file->GetLength();
    ULONGLONG pos = m_file->GetPosition();
    // The position may lie past the end, where the unsigned subtraction would wrap to a huge
    // count.
    return pos < len ? len - pos : 0;
}

void CArchive::WriteString(const CString& s) {
    const ULONGLONG n = static_cast<ULONGLONG>(s.GetLength());
    // 0xFF, 0xFFFE and 0xFFFF are escape values, so lengths reaching them need the next form: 254
    // takes one prefix byte, 255 takes three (FF FF 00) and 65534 takes seven.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(s.GetString(), static_cast<UINT>(n));
}

CString CArchive::ReadCString() {
    BYTE b = 0;
    *this >> b;
    ULONGLONG n = b;
    bool wide = false;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        n = w;
        if (w == 0xFFFE) {
            // A UTF-16 string follows with its own prefix.
            wide = true;
            *this >> b;
            n = b;
            if (b == 0xFF) {
                *this >> w;
                n = w;
                if (w == 0xFFFF) {
                    DWORD d = 0;
                    *this >> d;
                    n = d;
                }
            }
        } else if (w == 0xFFFF) {
            DWORD d = 0;
            *this >> d;
            n = d;
        }
    }
    // The count has at most 32 bits, so doubling it in 64 bits cannot overflow.
    const ULONGLONG bytes = wide ? n * 2 : n;
    // A read takes a 32-bit count: a longer string (only possible in a file
    // above 4 GB) is refused rather than read short.
    if (bytes > BytesLeft() || bytes > UINT32_MAX)
        throw CArchiveException(CArchiveException::endOfFile, "string longer than the archive");
    std::string raw(static_cast<size_t>(bytes), '\0');
    ReadExact(raw.data(), static_cast<UINT>(bytes));
    if (!wide) return CString(std::move(raw));
    std::u16string u(static_cast<size_t>(n), u'\0');
    // Low byte first: 2D 4E gives 0x4E2D. The unsigned casts stop bytes from 0x80 up from being
    // sign-extended.
    for (size_t i = 0; i < u.size(); ++i)
        u[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    return CString(gbk::FromUtf16(u));
}
