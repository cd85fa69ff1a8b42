/*
 * Converts stock entries between memory, the fixed-size stored form and the archive's text form.
 * The stored form passes through StockInfoRecord, and the extended entry puts its long name behind
 * the base part. Text fields may be full without a terminator, so reading them as text goes
 * through FieldText.
 */
#include "data/StockInfo.h"

#include <cstring>

#include "data/MarketRegistry.h"
#include "platform/Archive.h"
#include "platform/GbkText.h"

// The search is bounded by size: a 16-byte field without a zero yields all 16 bytes, never the
// memory behind it.
std::string FieldText(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size;
    return std::string(field, n);
}

CString StockInfo::GetName() const {
    CString name(FieldText(m_szName, sizeof(m_szName)));
    name.Trim();
    return name;
}

CString StockInfo::GetShortCode() const { return CString(FieldText(m_szShortCode, sizeof(m_szShortCode))); }

void StockInfo::CopyFrom(const StockInfo& other) {
    if (&other != this) static_cast<StockInfo&>(*this) = other;
}

StockInfoRecord StockInfo::ToRecord() const {
    // The braces zero whatever is not assigned below, which is how the object slot comes out as
    // zero.
    StockInfoRecord r{};
    r.m_code = m_code;
    std::memcpy(r.m_szName, m_szName, sizeof(m_szName));
    std::memcpy(r.m_szShortCode, m_szShortCode, sizeof(m_szShortCode));
    r.m_lPrevClose = m_lPrevClose;
    r.m_lAvgVolume5 = m_lAvgVolume5;
    return r;
}

void StockInfo::FromRecord(const StockInfoRecord& r) {
    m_code = r.m_code;
    std::memcpy(m_szName, r.m_szName, sizeof(m_szName));
    std::memcpy(m_szShortCode, r.m_szShortCode, sizeof(m_szShortCode));
    m_lPrevClose = r.m_lPrevClose;
    m_lAvgVolume5 = r.m_lAvgVolume5;
}

void StockInfo::Encode(ByteWriter& out) const { out.Write(ToRecord()); }

bool StockInfo::Decode(ByteReader& in) {
    if (!in.CanRead(kStoredSize)) {
        in.Skip(kStoredSize);  // marks the reader failed
        return false;
    }
    FromRecord(in.Read<StockInfoRecord>());
    return true;
}

void StockInfoEx::CopyFrom(const StockInfoEx& other) {
    if (&other != this) *this = other;
}

void StockInfoEx::Encode(ByteWriter& out) const {
    StockInfo::Encode(out);
    out.Bytes(m_szLongName, sizeof(m_szLongName));
}

bool StockInfoEx::Decode(ByteReader& in) {
    // This is the extended size, 84: with 60 bytes left nothing is decoded, although the base
    // part's 52 would fit. It also means the base Decode below cannot run short, so its result
    // needs no check.
    if (!in.CanRead(kStoredSize)) {
        in.Skip(kStoredSize);
        return false;
    }
    StockInfo::Decode(in);
    in.ReadBytes(m_szLongName, sizeof(m_szLongName));
    return true;
}

void StockInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order and the cast widths define the archive format; the loading chain below has to
        // mirror them.
        ar << static_cast<WORD>(m_code.m_wMarket) << m_code.GetCode() << GetName() << GetShortCode()
           << static_cast<LONG>(m_lPrevClose) << static_cast<LONG>(m_lAvgVolume5);
        return;
    }
    // Loading fills locals first, so the entry changes only after the last value has been read.
    WORD market = 0;
    CString code, name, shortCode;
    LONG prevClose = 0, avgVolume = 0;
    ar >> market >> code >> name >> shortCode >> prevClose >> avgVolume;
    // A text ends at its first zero byte, as every reader of the fields
    // takes it: nothing after it reaches the field, so that a code read
    // compares equal, byte for byte, to the same code anywhere else.
    auto text = [](const CString& s) {
        const std::string_view v = s.view();
        // Without a zero byte find gives npos, and substr then keeps the whole text.
        return v.substr(0, v.find('\0'));
    };
    m_code.m_wMarket = market;
    gbk::CopyToField(m_code.m_szCode, sizeof(m_code.m_szCode), text(code), false);
    gbk::CopyToField(m_szName, sizeof(m_szName), text(name), false);
    gbk::CopyToField(m_szShortCode, sizeof(m_szShortCode), text(shortCode), false);
    m_lPrevClose = prevClose;
    m_lAvgVolume5 = avgVolume;
}

// A result of 0 can also mean a null argument, so it proves equality only when both pointers are
// set.
int CompareStockCode(const StockCode* code, const StockInfo* stock) {
    if (!stock || !code) return 0;
    return std::memcmp(code, &stock->m_code, sizeof(StockCode));
}

void CopyStockCodeOf(StockCode* out, StockInfo* const* stock) {
    if (!out) return;
    if (stock && *stock)
        *out = (*stock)->m_code;
    else
        out->Clear();
}

StockInfo* FindStockOfCode(const StockCode* code) { return FindStock(code, true); }

CString GetStockCodeText(const StockInfo* stock) { return stock ? stock->m_code.GetCode() : CString(); }
