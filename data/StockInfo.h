// StockInfo: one entry of a market's stock table, and StockInfoEx, the entry
// of the block-index market with a 32-byte long name. Plain values in
// memory; their stored forms (52 and 84 bytes, a 4-byte object slot first)
// are written and read only through the encoders below.
#pragma once

#include <string>

#include "app/StockCode.h"
#include "platform/ByteReader.h"
#include "platform/CString.h"

class CArchive;

struct StockInfo {
    static constexpr size_t kStoredSize = 52;

    StockCode m_code{};
    char m_szName[16]{};
    char m_szShortCode[16]{};  // name initials, four groups of 4 bytes
    LONG m_lPrevClose = 0;     // reference price, in price units
    LONG m_lAvgVolume5 = 0;    // base of the volume ratio

    // The name (at most 16 bytes) without surrounding blanks.
    CString GetName() const;
    // The initials field (at most 16 bytes) as a text.
    CString GetShortCode() const;
    // The code characters of the entry's StockCode.
    CString GetCode() const { return m_code.GetCode(); }
    void CopyFrom(const StockInfo& other);
    void Clear() { *this = StockInfo{}; }

    // The 52-byte stored form; the object slot is written as zero.
    void Encode(ByteWriter& out) const;
    // Reads 52 bytes; false (record unchanged) when they are not all there.
    bool Decode(ByteReader& in);
    StockInfoRecord ToRecord() const;
    void FromRecord(const StockInfoRecord& record);

    // The archive form: market type (16-bit), code, name and short code as
    // strings, the two integers. Loading copies the strings into the fixed
    // fields (6, 16, 16 bytes, unterminated when full), never cutting a
    // double-byte character in half.
    void Serialize(CArchive& ar);
};

struct StockInfoEx : StockInfo {
    static constexpr size_t kStoredSize = 84;

    char m_szLongName[32]{};

    void CopyFrom(const StockInfoEx& other);
    void Encode(ByteWriter& out) const;
    bool Decode(ByteReader& in);
};

// Byte comparison of the 8-byte codes (0 when equal); 0 for a null record.
int CompareStockCode(const StockCode* code, const StockInfo* stock);
// The record's code, or 8 zero bytes when *stock is null.
void CopyStockCodeOf(StockCode* out, StockInfo* const* stock);
// FindStock with the placeholder: an unknown code yields the shared record.
StockInfo* FindStockOfCode(const StockCode* code);
// The record's six code characters.
CString GetStockCodeText(const StockInfo* stock);

// Fixed-field helpers shared by the market code: the text of a field up to
// its first zero, the code characters of a StockCode (at most six), and the
// blank bytes.
std::string FieldText(const char* field, size_t size);
inline std::string CodeText(const StockCode& code) { return FieldText(code.m_szCode, sizeof(code.m_szCode)); }
// The blanks cut from the ends of names and search texts.
constexpr bool IsFieldBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
