// Per-market answer files of a market's OTHER folder:
//   <after-hours root><market name>\OTHER\<type as %X>.GEN   (answer 0x0205)
//   <after-hours root><market name>\OTHER\901.MSS            (answer 0x0901)
// The market type is printed as a signed 16-bit value, so a type with its
// top bit set (foreign exchange) is written as eight hex digits (FFFF...).
//
// The .MSS file: a 16-byte head (tag 20031005, the market's trading date,
// version 2003, 0) and the market's 24-byte records of the last answer. A
// file of another date, tag or version is emptied to a fresh head when it is
// opened. Writing an answer resets each market it names once, then appends
// all of that market's runs of records, so no run of the answer is lost.
#pragma once

#include <cstdint>

#include "app/ByteBuffer.h"
#include "platform/CString.h"
#include "platform/File.h"

// Empty (and no folder made) for a market type the tables do not know.
CString BuildOtherFilePath(uint16_t marketType, uint16_t fileKind);

#pragma pack(push, 1)
struct MssFileHead {
    static constexpr int32_t kTag = 20031005;
    static constexpr int32_t kVersion = 2003;

    int32_t m_lTag;
    int32_t m_lDate;
    int32_t m_lVersion;
    int32_t m_lReserved;
};
#pragma pack(pop)
static_assert(sizeof(MssFileHead) == 16);

class CMssFile {
public:
    static constexpr int kRecordSize = 24;

    // Opens the market's .MSS file (created when missing) with a valid head;
    // false for a market the tables do not know (no file is made).
    bool Open(CFile& file, uint16_t marketType, bool reset);
    // The market's whole records; true when out holds at least one.
    bool Read(ByteBuffer& out, uint16_t marketType);
    // Splits the records by their market type (bytes 4-5) into the markets'
    // files; records of a market the tables do not know are left out with a
    // counted run-log line. False for no records or a file error (earlier
    // runs stay).
    bool Write(const void* records, int16_t count);
};
