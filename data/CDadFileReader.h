// CDadFileReader and CDfxFileReader: the readers of day-data files that an
// install job imports. A .dad file (another product's day data) is a
// sequence of entries: i32 -1, the code as 8 characters ("SH600000",
// "SZ1234  "), 20 bytes, then 32-byte records (time, open, high, low,
// close, volume, amount as floats; index stocks keep the amount as an
// integer). A .dfx file is the program's own exchange file (CDfxExporter):
// a 16-byte head with the tag 0x00BC5C01, entries of a 28-byte head (i32
// -1, StockCode, three zeros, i32 data length) and 30-byte records, and
// the terminator -1, 0.
//
// Open maps every entry (location and length) by its exchange and code, so
// Shanghai and Shenzhen entries of one code stay apart; lengths are whole
// 32-bit values checked against the file. Mapping stops at the first entry
// that does not fit; the entries before it stay. The result buffers are
// shared by all readers of the process (one install job runs at a time) and
// stay valid until the next call of the same operation.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/IDataConverter.h"
#include "platform/CString.h"
#include "platform/File.h"

class CDadFileReader : public IDataConverter {
public:
    CDadFileReader() = default;
    ~CDadFileReader() override;
    CDadFileReader(const CDadFileReader&) = delete;
    CDadFileReader& operator=(const CDadFileReader&) = delete;

    // 1 when the file is open and its entries are mapped (also when the
    // continue flag stopped the mapping early); an empty path forgets the
    // map and succeeds without a file. 0 for an unreadable file or one of
    // another extension (or, for .dfx, a short file or another tag).
    int Open(const char* path, const std::atomic<int>* keepGoing) override;
    // .dad: open, high, low, close = the float times the price unit,
    // rounded to the nearest unit; the date is the local date of the time.
    ConvertedBars ReadBars(const DataRequest& request, int priceUnit) override;
    // The entry's records in the 30-byte exchange form; count set.
    virtual const uint8_t* ReadRecords30(const StockCode& code, int* count);
    // The entry's data bytes (its records), or null.
    virtual const std::vector<uint8_t>* ReadEntryData(const StockCode& code);
    // 1 when the code of the entry at offset was decoded.
    virtual int ParseEntryCode(int64_t offset, StockCode* out);
    // The data length of the entry at *position, which moves to the next
    // entry; 0 (position unchanged) when no entry starts there.
    virtual int64_t GetEntryLength(int64_t* position);

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }

protected:
    struct Location {
        int64_t offset = 0;  // the entry's marker
        int64_t length = 0;  // data bytes after the head
    };
    virtual const char* Extension() const { return ".dad"; }
    // Checks the file's head and sets the sizes; false refuses the file.
    virtual bool PrepareSizes();
    const Location* Find(const StockCode& code) const;
    // The 32-bit word at pos through a read window; false past the end.
    bool ReadWord(int64_t pos, int32_t* out);
    bool ReadAt(int64_t pos, void* out, size_t size);
    void CloseFile();

    uint16_t m_wHeadSize = 32;
    uint16_t m_wRecordSize = 32;
    std::unique_ptr<CFile> m_file;
    int64_t m_nFileLength = 0;

private:
    void MapEntries(const CString& name, const std::atomic<int>* keepGoing);
    std::unordered_map<uint64_t, Location> m_entries;
    std::vector<uint8_t> m_window;
    int64_t m_nWindowStart = -1;
};

class CDfxFileReader : public CDadFileReader {
public:
    CDfxFileReader() {
        m_wHeadSize = 28;
        m_wRecordSize = 30;
    }
    // Each 30-byte record becomes a BarRecord with the extra value
    // 0x7FFFFFFF; the price unit is not used.
    ConvertedBars ReadBars(const DataRequest& request, int priceUnit) override;
    const uint8_t* ReadRecords30(const StockCode& code, int* count) override;
    int ParseEntryCode(int64_t offset, StockCode* out) override;
    int64_t GetEntryLength(int64_t* position) override;

protected:
    const char* Extension() const override { return ".dfx"; }
    bool PrepareSizes() override;
};

constexpr uint32_t kDfxFileTag = 0x00BC5C01;
// The key of the readers' map: exchange class (type & 0xFF00) and code.
uint64_t DayDataEntryKey(const StockCode& code);
