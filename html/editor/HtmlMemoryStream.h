// A read-only stream over a private copy of the bytes of a text: what a
// document load reads from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

constexpr HRESULT kStreamOk = 0;             // S_OK
constexpr HRESULT kStreamFalse = 1;          // S_FALSE
constexpr HRESULT kStreamNotImplemented = static_cast<HRESULT>(0x80004001);  // E_NOTIMPL
constexpr HRESULT kStreamBadPointer = static_cast<HRESULT>(0x80004003);      // E_POINTER

class CHtmlMemoryStream {
public:
    // Copies the bytes (no terminator) and starts reading from the front.
    void SetData(std::string_view text);
    // Copies up to cb bytes; S_FALSE when nothing is left (count 0). A
    // request of 0 bytes starts over and gives S_FALSE.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead);
    HRESULT Write(const void*, ULONG, ULONG*) { return kStreamNotImplemented; }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) { return kStreamNotImplemented; }
    ULONG AddRef() { return 1; }
    ULONG Release() { return 1; }
    // Everything from the read position on.
    std::string ReadAll();

private:
    std::vector<char> m_buffer;
    ULONG m_position = 0;
};
