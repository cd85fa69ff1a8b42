// MarketInfo: one market's code table: the head as the server sent it, the
// table of stock records and three text indexes (code, name, initials) that
// give a record's position in the table.
//
// Records live in stable storage owned by the market and are never freed
// while the market lives (until Clear): an update reuses the records of
// codes that stay and keeps the others behind the live part, so a
// StockInfo pointer held anywhere stays valid. The member operations do not
// lock; callers hold a MarketReadLock or MarketWriteLock (data/MarketLock.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/FenSlotHead.h"
#include "data/MarketHead.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "data/StockTextIndex.h"
#include "platform/CString.h"

// Search flags of FindStockIndex and the cross-market search.
enum StockSearchFlags : uint32_t {
    SEARCH_CODE = 0x01,         // code index, first 6 characters
    SEARCH_NAME = 0x02,         // name index, first 32 characters
    SEARCH_INITIALS = 0x04,     // initials index, first 4 characters
    SEARCH_NO_PLACEHOLDER = 0x10,
    SEARCH_WHOLE_CLASS = 0x20,  // a class-only type searches every market of the class
};

// How many characters of a search text the flags' index compares: 6 for
// codes, 32 for names, 4 for initials; 0 without an index flag.
constexpr size_t SearchTextLimit(uint32_t flags) {
    return (flags & SEARCH_CODE) ? 6 : (flags & SEARCH_NAME) ? 32 : (flags & SEARCH_INITIALS) ? 4 : 0;
}

// The package's 32-byte market section head.
struct MarketSectionHead {
    char m_szName[20];
    uint16_t m_wMarketType;
    int16_t m_nKindCount;
    int32_t m_lDate;
    uint32_t m_dwCrc;
};
static_assert(sizeof(MarketSectionHead) == 32);

// A display name that replaces a stock's own, with 44 bytes of the block
// reader's own data.
struct StockNameOverride {
    CString m_text;
    std::array<uint8_t, 44> m_data{};
};

class CFenFile;

// Code characters -> slot head of the market's snapshot file.
using SnapshotIndexMap = std::unordered_map<std::string, std::unique_ptr<FenSlotHead>>;

class MarketInfo {
public:
    explicit MarketInfo(MarketType type);
    ~MarketInfo();
    MarketInfo(const MarketInfo&) = delete;
    MarketInfo& operator=(const MarketInfo&) = delete;

    MarketType GetType() const { return m_type; }
    const MarketHead& Head() const { return m_head; }
    MarketHead& Head() { return m_head; }
    bool IsBlockIndexMarket() const { return m_type == kMarketBlockIndex; }

    // Copies a package head and its kinds (at most 60); returns the offset
    // of the code area after them, 32 + 80 x the package's kind count.
    int ApplyHead(const MarketSectionHead& head, const MarketKindInfo* kinds, int kindsGiven);

    // The whole table (live and left-over records), null before first sized.
    const std::vector<StockInfo*>* GetStocks() const { return m_hasTable ? &m_stocks : nullptr; }
    int GetStockCount() const { return m_stockCount; }
    StockInfo* GetStock(int index) const;
    // The long-name record of the block-index market, else null.
    StockInfoEx* GetStockEx(int index) const;
    int GetRecordSize() const { return IsBlockIndexMarket() ? 84 : 52; }
    // False when either is null. The long-name records of the block-index
    // market copy their long name too.
    bool CopyStock(StockInfo* dest, const StockInfo* source) const;
    bool CopyStock(StockInfoEx* dest, const StockInfoEx* source) const;

    int GrowStocks(int count);
    void SetStockCount(int count);
    // Empties the indexes and makes the table hold at least count records
    // (count taken as unsigned 16 bits); false for 0.
    bool ResizeStocks(int count);
    // The record of the code (or else the last empty record), taken out of
    // the table with take set.
    StockInfo* TakeStockRecord(const StockCode* code, bool take);
    // TakeStockRecord with take set for each code in turn, in one pass;
    // a null entry where no record was found.
    std::vector<StockInfo*> TakeStockRecords(const std::vector<StockCode>& codes);
    // A new empty record owned by the market (not in the table).
    StockInfo* NewRecord();
    // The table becomes the new list followed by the records left in it.
    void ReplaceStocks(const std::vector<StockInfo*>& records);

    void AddToIndexes(std::string_view code, std::string_view name, std::string_view initials, int16_t index);
    int FindStockIndex(const char* text, MarketType type, uint32_t flags) const;
    void ClearIndexes();
    // Replaces the three indexes with prebuilt ones.
    void SwapIndexes(StockTextIndex& code, StockTextIndex& name, StockTextIndex& initials);
    const StockTextIndex& CodeIndex() const { return m_codeIndex; }
    const StockTextIndex& NameIndex() const { return m_nameIndex; }
    const StockTextIndex& InitialsIndex() const { return m_initialsIndex; }

    // 1 for a new override, 0 when the code's override was updated.
    int SetNameOverride(const char* code, const StockNameOverride& value);
    const StockNameOverride* GetNameOverride(const char* code) const;

    // Frees every record and the table, clears the indexes and the snapshot
    // index map. Overrides stay.
    void Clear();

    // The snapshot-file object, null until the snapshot file is first
    // opened. The market is its one owner: ReleaseFenFile (at the store's
    // stop) or the destructor lets it go. A reader on another thread holds
    // the share it got while it reads, so a release never frees the object
    // under it; the released object answers no more reads.
    std::shared_ptr<CFenFile> GetFenFile() const;
    // The object, made (without opening) on first use.
    std::shared_ptr<CFenFile> GetOrMakeFenFile();
    // Detaches the object and closes its file (saved); nothing without one.
    void ReleaseFenFile();
    // The snapshot index map that the snapshot-file object borrows and fills.
    SnapshotIndexMap& GetSnapshotIndex() { return m_snapshotIndex; }
    // Empties the map under the snapshot object's lock, which its readers hold.
    void ClearSnapshotIndex();

    // The code-table cache file of the market (CodeTableCache.cpp).
    // SaveCodeTable: 1 written with records; 0 for a null market, a file that
    // cannot be written, or a market without table (a file with count 0 is
    // then written). LoadCodeTableCache: 1 loaded; 0 for a null market, a
    // missing file, a file of 8 bytes or less or too short for its head, or
    // another version (that file is emptied). Records beyond the last
    // complete one are ignored.
    static int SaveCodeTable(const MarketInfo* market);
    static int LoadCodeTableCache(MarketInfo* market);

    // Opens the market's snapshot file with its index built (rebuild: the
    // file of another date goes first and the index starts over); 1 when
    // open. The snapshot object is owned by SnapshotFiles.
    static int OpenFenFile(MarketInfo* market, bool rebuild);

    CString GetCachePath(const char* extension) const;
    CString GetFenPath(const char* extension) const;
    // Deletes the market's snapshot file when it belongs to another date.
    int DiscardStaleFenFile() const;

private:
    MarketHead m_head{};
    MarketType m_type;
    bool m_hasTable = false;
    std::vector<StockInfo*> m_stocks;
    int m_stockCount = 0;
    std::deque<StockInfo> m_plainRecords;  // stable addresses
    std::deque<StockInfoEx> m_exRecords;
    std::map<std::string, StockNameOverride> m_nameOverrides;
    StockTextIndex m_codeIndex;
    StockTextIndex m_nameIndex;
    StockTextIndex m_initialsIndex;
    mutable std::mutex m_fenLock;  // guards m_pFenFile itself
    std::shared_ptr<CFenFile> m_pFenFile;
    SnapshotIndexMap m_snapshotIndex;
};

// Adds code, name and initials (lower-cased) at index to three indexes, as a
// market does: a code already present adds nothing, a name or initials
// already present keep their first stock.
void AddToStockIndexes(StockTextIndex& codeIndex, StockTextIndex& nameIndex, StockTextIndex& initialsIndex,
                       std::string_view code, std::string_view name, std::string_view initials, int16_t index);
