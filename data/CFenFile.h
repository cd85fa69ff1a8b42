// The snapshot (fen) file of a market: for every stock of the market's
// table one 318-byte entry (the 8-byte code, then the 310-byte FenSlot with
// the latest real-time record) after a 16-byte head, and behind the entries
// the stocks' data blocks (recent ticks and minute records), appended as
// stocks receive their first block.
//
//   0                 FenFileHead: tag 0x00BC5C01, market date, 4000, count
//   16 + 318 i        entry i: StockCode
//   24 + 318 i        entry i: FenSlot (slot offset = its own position)
//   16 + 318 count    data blocks
//
// The file lives in an auto-saving memory file; a stock's slot is found
// through the market's snapshot index map (code characters -> FenSlotHead).
// One lock per object covers the memory file and the index map; every
// operation takes it, and so does the saver while it copies the image.
//
// A stored file is trusted only when its head matches the expected one
// (tag, date, 4000, count capped at 10000), it is long enough for its
// entries, slot i records offset 24 + 318 i, and every block lies behind
// the entries, inside the file and before the next block; otherwise it is
// rebuilt empty.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/ByteBuffer.h"
#include "data/CAutoSaveMemFile.h"
#include "data/FenSlotHead.h"
#include "data/MarketInfo.h"

#pragma pack(push, 1)
struct FenFileHead {
    static constexpr uint32_t kTag = 0x00BC5C01;

    uint32_t m_dwTag = kTag;
    int32_t m_lDate = 0;
    int32_t m_lFixed = 4000;
    int32_t m_lCount = 0;

    bool IsValid() const { return m_dwTag == kTag; }
};
#pragma pack(pop)
static_assert(sizeof(FenFileHead) == 16);

class CFenFileBase {
public:
    static constexpr int kEntrySize = 318;
    static constexpr int kMaxEntries = 10000;

    CFenFileBase() = default;
    virtual ~CFenFileBase();
    CFenFileBase(const CFenFileBase&) = delete;
    CFenFileBase& operator=(const CFenFileBase&) = delete;

    // Opens the market's file for an object made without a market.
    bool Open(MarketInfo* market, bool truncate);
    // True only when the file is held, and the index map borrowed and filled.
    bool OpenDataFile(const char* path, bool truncate);
    // Saves what changed and lets the memory file go.
    virtual void Close();
    // Close, and forgets the borrowed index map: the object then answers
    // nothing, however long a reader keeps it.
    void Detach();
    // 1 built, 0 refused (no file, head or map; no stocks), -1 file error.
    // The head carries tag, date and 4000; its count is set here. A sound
    // stored file of the same stocks keeps its slots and blocks (a new
    // code table of the same market, a reconnect); one of another date
    // takes the new date and keeps them as the last day the folder holds
    // (HoldsCarriedBlock) until the new day's own minutes come: this
    // process reads no carried block (its day has none yet), a later one,
    // opening the file of its date, reads them as the file's last day.
    // Anything else starts over empty.
    virtual int BuildIndex(FenFileHead* head, const std::vector<const StockInfo*>& stocks, bool rebuild);
    // 0 when both are given and equal; 1 when either is missing.
    virtual int CompareHead(const FenFileHead* a, const FenFileHead* b) const;
    virtual bool WriteHead(const FenFileHead* head);
    virtual bool ReadHead(FenFileHead* head);
    // The file's bytes as they stand in memory, written to path whole
    // (atomic replace); false without a file or when it was not written.
    bool WriteImageTo(const std::string& path);
    // Before the file takes anything of laterDate (its move to that day, or
    // a write of that day's quotes): when the file holds an earlier day not
    // yet kept by this object, that day is kept beside it as the last
    // finished day (FinishedDayFiles.h), free of any quote of a later day.
    // Each day the file moves past is kept once; a write of the file's own
    // day keeps nothing. True when a day was kept now.
    bool KeepDayBefore(int32_t laterDate);
    FenSlotHead* FindRecord(const StockCode* code);
    // A carried block's first write starts it over: none of the last day's
    // ticks or minutes stays beside the new day's.
    virtual bool WriteBlock(const StockCode* code, const void* data, int len, int capacity);
    // Whether the stock's block still holds the day before the file's date
    // (kept by BuildIndex): a merge of the new day's minutes starts empty.
    bool HoldsCarriedBlock(const StockCode* code) const;
    virtual ByteBuffer* ReadBlock(const StockCode* code, ByteBuffer& out, void* slot, int slotLength);
    virtual bool WriteSlotPart(const StockCode* code, const void* data, int payloadOffset, int len);
    virtual bool ReadSlot(const StockCode* code, void* buffer, int len);
    // count entries of 318 bytes in file order (the object's buffer,
    // replaced by the next call), or null with count 0.
    virtual ByteBuffer* ReadIndexArea(int* count);
    SnapshotIndexMap* GetIndexMap() const { return m_pIndexMap; }
    virtual bool IsReady() const = 0;
    virtual int GetMinBlockSize() const = 0;

    bool HasDataFile() const;
    std::recursive_mutex& GetLock() const { return m_lock; }

protected:
    // Reads the stored entries into the map when they are sound; false
    // (nothing changed) when the file must be rebuilt.
    bool LoadStoredIndex(int count);
    // The stored file's stocks are the given ones, in order.
    bool StoredCodesAre(const std::vector<const StockInfo*>& stocks, int count);
    void WriteFreshIndex(const std::vector<const StockInfo*>& stocks, int count);
    int64_t BlockRoom(const FenSlotHead& record) const;
    static std::string ResolveKey(const StockCode* code);
    FenSlotHead* FindRecordByKey(const std::string& key);

    mutable std::recursive_mutex m_lock;
    std::unique_ptr<CAutoSaveMemFile> m_pDataFile;
    SnapshotIndexMap* m_pIndexMap = nullptr;
    ByteBuffer m_readBack;
    std::set<int32_t> m_blockOffsets;  // every block's offset, for the room of each
    std::set<std::string> m_carried;   // keys whose block holds the day before the file's date
    std::string m_path;                // the file's path, for the kept day
    int32_t m_keptDate = 0;            // the file's day last kept beside it (0: none)
};

class CFenFile : public CFenFileBase {
public:
    CFenFile() = default;
    // Borrows the market's index map and opens its file ("<type>.fen").
    CFenFile(MarketInfo* market, bool truncate);
    ~CFenFile() override;

    bool IsReady() const override;
    int GetMinBlockSize() const override { return 468; }
};

bool IsFenFileOpen(const CFenFileBase* file);
