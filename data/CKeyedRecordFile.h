// CKeyedRecordFile: up to a fixed number of record blocks of one stock and
// one kind of data, each filed under a 32-bit key (a trading date): the
// day's ticks, bso records ...
//
//   0                       head (24 bytes)
//   24                      index: capacity entries, the first count in use,
//                           sorted by key as unsigned numbers
//   24 + capacity x entry   data area: one block per entry, in any order
//
// A stored head of another type, version, size or capacity starts the file
// over empty. An index entry in use whose block lies before the data area or
// beyond the end of the file is damage: the file is renamed aside (".bad")
// and started over, so nothing is lost and nothing is written through it.
// When the index is full, the smallest key's entry is reused, in place when
// the new records fit its block. A block that outgrows its room moves to
// the end of the file and the later blocks close the gap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ByteBuffer.h"
#include "platform/CString.h"
#include "platform/File.h"

#pragma pack(push, 1)
struct KeyedFileHead {
    int32_t m_lFileType;
    int32_t m_lCreated;  // seconds since 1970 (UTC)
    int32_t m_lVersion;  // 2003
    int32_t m_lCount;    // entries in use
    uint16_t m_wRecordSize;
    uint16_t m_wEntrySize;
    int32_t m_lCapacity;
};

// The store's part of an index entry; the rest of the entry is the caller's.
struct KeyedIndexEntry {
    uint32_t m_dwCallerValue;
    int32_t m_lKey;
    int32_t m_lBlockOffset;
    uint16_t m_wRecordCount;
    uint16_t m_wRoom;

    bool IsValid() const { return m_lBlockOffset > 0 && m_wRecordCount != 0 && m_wRoom >= m_wRecordCount; }
};
#pragma pack(pop)
static_assert(sizeof(KeyedFileHead) == 24);
static_assert(sizeof(KeyedIndexEntry) == 16);

enum KeyedFileType : int32_t {
    kKeyedBso = 20031001,
    kKeyedType2 = 20031002,
    kKeyedTicks = 20031003,
    kKeyedIndexTicks = 20031004,
    kKeyedType6 = 20031006,
};

class CKeyedRecordFile {
public:
    static constexpr int32_t kVersion = 2003;

    // Opens (creating when missing, keeping the contents) the path.
    CKeyedRecordFile(const char* path, int32_t fileType);
    ~CKeyedRecordFile();
    CKeyedRecordFile(const CKeyedRecordFile&) = delete;
    CKeyedRecordFile& operator=(const CKeyedRecordFile&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    const KeyedFileHead& GetHead() const { return m_head; }

    // Reads the head and index (see the header comment); false without file.
    bool Load();
    // key >= 0: the entry of that key (0 stands for refKey); key < 0: the
    // entry -key places before the newest (one place less when refKey is
    // newer than every key). skip -1: the whole block; else count records
    // ending skip records before the block's newest. headerOut receives the
    // whole entry (entry-size bytes).
    bool Read(ByteBuffer* out, void* headerOut, int32_t key, int16_t skip, int16_t count, int32_t refKey);
    // Files n records under key, replacing its block. header (optional)
    // holds entry-size bytes of the caller's entry.
    bool Write(const void* records, int n, const void* header, int32_t key);

private:
    KeyedIndexEntry& Entry(int i);
    int64_t DataStart() const { return 24 + int64_t{m_head.m_lCapacity} * m_head.m_wEntrySize; }
    bool HeadMatches(const KeyedFileHead& stored) const;
    bool StartOver();
    bool IndexIsSound(int64_t fileLength);
    bool MoveBlockToEnd(KeyedIndexEntry& entry);
    void SortEntries();
    bool WriteHeadAndIndex();

    std::unique_ptr<CFile> m_pFile;
    CString m_path;
    std::vector<uint8_t> m_index;
    KeyedFileHead m_head{};
};
