// CArchive: the class library's binary archive over a CFile (disk or
// memory). Integers and floats are little-endian at their natural widths;
// strings carry the length prefix u8 (< 255), 0xFF + u16 (< 0xFFFE), or
// 0xFF 0xFFFF + u32. Every read is bounded by the bytes left: a short or
// damaged archive throws CArchiveException, never reads past the data.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CDocument;
class CObject;
struct CRuntimeClass;

class CArchiveException : public std::runtime_error {
public:
    enum Cause { none = 0, generic = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5, badClass = 6, badSchema = 7 };
    CArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    // The document being loaded or stored, when a document serialises.
    CDocument* m_pDocument = nullptr;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_file; }
    void Flush() {}
    void Close() {}

    // Version of the object being loaded, as stored with its class.
    UINT GetObjectSchema() const { return m_schema; }
    void SetObjectSchema(UINT schema) { m_schema = schema; }

    // Raw bytes. Read returns how many were read; ReadExact throws when short.
    UINT Read(void* buffer, UINT count);
    void ReadExact(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Bytes left to read (for bounding counts taken from the archive).
    ULONGLONG BytesLeft() const;

    // Strings with the length prefix; a length beyond the bytes left throws.
    void WriteString(const CString& s);  // the prefixed form (operator<<)
    CString ReadCString();

    template <typename T>
    CArchive& Put(const T& v) {
        Write(&v, sizeof(T));
        return *this;
    }
    template <typename T>
    CArchive& Get(T& v) {
        ReadExact(&v, sizeof(T));
        return *this;
    }

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(signed char v) { return Put(v); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(SHORT v) { return Put(v); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(LONG v) { return Put(v); }
    CArchive& operator<<(bool v) { return Put(static_cast<BYTE>(v)); }
    CArchive& operator<<(LONGLONG v) { return Put(v); }
    CArchive& operator<<(ULONGLONG v) { return Put(v); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator<<(const CString& s) {
        WriteString(s);
        return *this;
    }

    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(v); }
    CArchive& operator>>(signed char& v) { return Get(v); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(SHORT& v) { return Get(v); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(LONG& v) { return Get(v); }
    CArchive& operator>>(bool& v) {
        BYTE b = 0;
        Get(b);
        v = b != 0;
        return *this;
    }
    CArchive& operator>>(LONGLONG& v) { return Get(v); }
    CArchive& operator>>(ULONGLONG& v) { return Get(v); }
    CArchive& operator>>(float& v) { return Get(v); }
    CArchive& operator>>(double& v) { return Get(v); }
    CArchive& operator>>(CString& s) {
        s = ReadCString();
        return *this;
    }

    // Objects stored with their class (the class library's tag scheme:
    // 0xFFFF new class + schema + name, 0x8000|index for a known class,
    // an index for an object already stored). Implemented with the class
    // registry in platform/Object.h.
    void WriteObject(const CObject* obj);
    CObject* ReadObject(const CRuntimeClass* expected);

private:
    CFile* m_file;
    UINT m_mode;
    UINT m_schema = 0xFFFFFFFF;
    struct ObjectMaps;
    ObjectMaps* m_maps = nullptr;
    ObjectMaps& Maps();
};
