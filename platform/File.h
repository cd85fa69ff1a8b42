// CFile: a binary file opened by a system path (GBK, '\' or '/', resolved
// case-insensitively through platform/Path.h), and CMemFile: the same
// interface over a byte buffer. CArchive works over either.
#pragma once

#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Every write lands at the current end of the file, also when other
        // handles have written to it or shortened it meanwhile.
        modeAppend = 0x10000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const char* path, UINT flags) { Open(path, flags); }
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens a file on disk. Missing folders are not created. Returns FALSE
    // (and leaves the object closed) on failure.
    virtual BOOL Open(const char* path, UINT flags);
    virtual void Close();
    virtual bool IsOpen() const { return m_fd >= 0; }

    // Reads up to count bytes; returns the number read (0 at the end or on error).
    virtual UINT Read(void* buffer, UINT count);
    // Writes count bytes; returns FALSE when not all could be written.
    virtual BOOL Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToBegin() { return Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG length);
    virtual void Flush();

    const CString& GetFilePath() const { return m_path; }
    CString GetFileName() const;

protected:
    int m_fd = -1;
    CString m_path;
};

// A growable in-memory file.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    CMemFile(const void* data, size_t length) : m_bytes(static_cast<const char*>(data), length) {}

    BOOL Open(const char*, UINT) override { return FALSE; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    BOOL SetLength(ULONGLONG length) override;
    void Flush() override {}

    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};
