// The Hong Kong static-data table over hkstatic.dat in the Setting folder:
// per Hong Kong stock a record with its panel title, lot size and the
// lists of related stocks and call and put warrants; plus the lot sizes
// that real-time quotes supply, which override the file's until the
// stock's record is read again.
//
// hkstatic.dat: magic 0x00BC5C01, 0, 4000, index count n; n 16-byte index
// entries (StockCode, record offset, record length); records anywhere
// after the index. The file stays open for record reads.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StockCode.h"
#include "platform/File.h"

#pragma pack(push, 1)
struct HkStaticIndexEntry {
    StockCode m_code;
    uint32_t m_dwOffset;
    uint32_t m_dwLength;
};
static_assert(sizeof(HkStaticIndexEntry) == 16);
#pragma pack(pop)

// Offsets inside a record.
constexpr int kHkTitleOffset = 80;
constexpr int kHkLotSizeOffset = 124;
constexpr int kHkListCountsOffset = 144;
constexpr int kHkListsOffset = 152;
constexpr uint32_t kHkStaticMagic = 0x00BC5C01;

class CHkStaticTable {
public:
    // Null path: Setting folder + "hkstatic.dat". 1 when loaded, -1 on any
    // failure (also an index that does not fit the file); a loaded table
    // answers its number of codes without reading again.
    int Load(const char* path);
    // The stock's record, valid until the next read; null when the code or
    // file is missing, the record lies outside the file, is shorter than
    // its lists or than 152 bytes. Stores the record's lot size as the
    // stock's lot size.
    const uint8_t* ReadRecord(const StockCode* code);
    int GetRecordLength() const { return static_cast<int>(m_record.size()); }
    void SetLotSize(const StockCode* code, int32_t lotSize);
    // The override, else the record's lot size, else 1.
    int32_t GetLotSize(const StockCode* code);
    void Clear();
    int GetCodeCount() const { return static_cast<int>(m_codes.size()); }

private:
    std::vector<HkStaticIndexEntry> m_index;
    std::unordered_map<std::string, size_t> m_codes;  // code -> index entry
    std::unordered_map<std::string, int32_t> m_lotSizes;
    bool m_loaded = false;
    CFile m_file;
    uint64_t m_fileLength = 0;
    std::vector<uint8_t> m_record;
};
