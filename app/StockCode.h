// StockCode: the 8-byte code of one instrument (16-bit market type, then six
// code characters without terminator), and StockInfoRecord, the 52-byte byte
// form of a market table entry as batch tasks keep copies of it. Both live in
// files, packets and page records with these exact layouts.
#pragma once

#include <cstring>
#include <string_view>

#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct StockCode {
    WORD m_wMarket;  // class 0xF000, exchange 0x0F00, group 0x00F0, kind 0x000F
    char m_szCode[6];

    void Clear() { std::memset(this, 0, sizeof(*this)); }
    // The code characters up to the first zero (at most six).
    CString GetCode() const {
        const void* zero = std::memchr(m_szCode, 0, sizeof(m_szCode));
        size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - m_szCode) : sizeof(m_szCode);
        return CString(std::string_view(m_szCode, n));
    }
    // Copies at most six characters; the rest of the field is zero.
    void SetCodeText(std::string_view code) {
        std::memset(m_szCode, 0, sizeof(m_szCode));
        std::memcpy(m_szCode, code.data(), code.size() < sizeof(m_szCode) ? code.size() : sizeof(m_szCode));
    }
};
static_assert(sizeof(StockCode) == 8);

// A market table entry as plain bytes: the first four bytes are the class
// slot of the live object and are zero in copies.
struct StockInfoRecord {
    DWORD m_dwClassSlot;
    StockCode m_code;
    char m_szName[16];
    char m_szShortCode[16];
    LONG m_lPrevClose;
    LONG m_lAvgVolume5;
};
static_assert(sizeof(StockInfoRecord) == 52);
#pragma pack(pop)
