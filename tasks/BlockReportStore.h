// BlockReportStore: the hot-block report's results kept between runs, one
// item per block (a copy of the block-index stock and the block's cells),
// saved to "BlockReport.dat" and read back when the report opens offline.
//
// The file is a class-library archive (little-endian, strings with the
// archive's length prefix, GBK texts):
//   5 x i32 header: magic 1001, save date yyyymmdd, save time hhmmss, 0, state
//   i32 id count, then the ids
//   i32 item count, then per item: u16 market type, code, long name (at most
//   32 bytes), initials (at most 16 bytes), i32 cell count (nothing follows
//   when negative), then per cell: i32 column id, u8 flags, text, second text
// Items and cells are written in key order; readers do not depend on it.
//
// Rules kept:
// - Freshness uses the hhmmss numbers as they are: saved at 10:59:00 the
//   store is still fresh at 11:58:59 (difference 9959 < 10000).
// - Every count read is bounded by the bytes left: a count larger than the
//   file could hold raises the archive's error before anything is allocated.
// - Saving replaces the file atomically; a failed write keeps the old file.
// - The cell maps belong to the report (the owner); an item only points at
//   its block's map. Without an owner, cells are read into a throw-away map.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/StockInfo.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

struct BlockCell {
    BYTE m_byFlags = 0;  // 0: a value
    CString m_strText;   // the number text
    CString m_strText2;  // the unit text ("亿", "万", "千" or empty)
};

class BlockCellMap {
public:
    // Creates the cell when missing, then sets its values.
    void SetCell(int id, const char* text, const char* text2, BYTE flags);
    const BlockCell* FindCell(int id) const;
    void RemoveAll() { m_cells.clear(); }
    int GetCount() const { return static_cast<int>(m_cells.size()); }
    const std::map<int32_t, BlockCell>& Cells() const { return m_cells; }

    void Write(CArchive& ar) const;
    // Empties the map, then reads the cells; a negative count reads none.
    void Read(CArchive& ar);

private:
    std::map<int32_t, BlockCell> m_cells;
};

// What the report that owns the store gives it: its rows reset, and the
// cell map of a block-index stock's row (null: the report has none).
class BlockReportOwner {
public:
    virtual ~BlockReportOwner() = default;
    virtual void ResetRows() = 0;
    virtual BlockCellMap* CellsForBlock(const StockInfo& blockIndexStock) = 0;
};

struct BlockReportItem {
    StockInfoEx m_stock;
    BlockCellMap* m_pCells = nullptr;  // the report's, not owned

    // The long name, cut to 32 bytes.
    CString GetName() const;
};

// A list of integers, written and read, never filled by the program.
struct CountedIntArray {
    std::vector<int32_t> m_values;
    int GetCount() const { return static_cast<int>(m_values.size()); }
};

class BlockReportStore {
public:
    static constexpr int32_t kMagic = 1001;

    // A valid header with the time of construction, no items.
    BlockReportStore();

    void SetOwner(BlockReportOwner* owner) { m_pOwner = owner; }

    // Magic 1001, date and time now, reserved 0, state 0.
    void ResetHeader();
    BOOL HasValidHeader() const { return m_nMagic == kMagic && m_nState >= 0; }
    // TRUE on another day, or when (now - saved) / 100, both hhmmss, is at
    // least (minutes / 60) * 100 + minutes % 60.
    BOOL IsOlderThan(int minutes) const;
    // A valid header, not older than 60 minutes, and at least one item.
    BOOL IsUsable() const;
    void Clear() { m_items.clear(); }
    BlockReportItem* FindItem(const StockInfo* stock) const;
    // An existing item takes the cell map; otherwise a new item copies the
    // stock and the map. 1.
    int SetItemCells(const StockInfoEx& stock, BlockCellMap* cells);
    // Forgets every item's cell map: the owner calls it before it frees
    // them, and the next write asks the owner again.
    void DropCells();

    // TRUE when written; FALSE for a null path or a file that cannot be
    // written (an old file is then kept).
    BOOL SaveToFile(const char* path);
    // FALSE for a null path or a file that cannot be opened (the store is
    // unchanged). A damaged file raises CArchiveException; what was read
    // before the damage stays.
    BOOL LoadFromFile(const char* path);

    // The same operations under the names the report uses.
    BOOL IsStale(int minutes) const { return IsOlderThan(minutes); }
    BOOL IsValidHeader() const { return HasValidHeader(); }
    BOOL HasFreshData() const { return IsUsable(); }
    BlockReportItem* FindBlockStat(const StockInfo* stock) const { return FindItem(stock); }
    int SetBlockValues(const StockInfoEx& stock, BlockCellMap* cells) { return SetItemCells(stock, cells); }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::map<CString, std::unique_ptr<BlockReportItem>>& Items() const { return m_items; }

    int32_t m_nMagic = kMagic;
    int32_t m_nDate = 0;  // yyyymmdd
    int32_t m_nTime = 0;  // hhmmss
    int32_t m_nReserved = 0;
    int32_t m_nState = 0;
    CountedIntArray m_ids;

private:
    void Write(CArchive& ar);
    void Read(CArchive& ar);
    void ReadItem(CArchive& ar);
    BlockCellMap* OwnerCells(const BlockReportItem& item) const;

    std::map<CString, std::unique_ptr<BlockReportItem>> m_items;  // by code text
    BlockReportOwner* m_pOwner = nullptr;
};

// Local date (yyyymmdd) and time (hhmmss) of the program's clock.
int GetTodayNumber();
int GetNowNumber();
