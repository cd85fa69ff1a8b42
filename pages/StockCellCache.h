// CStockCellCache: a report grid's copies of the last cells shown for each
// stock, so that a row can be filled again before fresh data arrives. Keys
// are "%i,%s" (the signed 16-bit market type and the code), so one code in
// two markets has two cell maps; a stock's map holds one owned cell copy per
// column id. GUI thread only, like the grid that owns it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "grid/GridCell.h"
#include "platform/CString.h"

struct StockInfo;

class CStockCellCache {
public:
    using CellMap = std::map<int, std::unique_ptr<CGridCell>>;

    virtual ~CStockCellCache();

    // The stock's cell map, made (empty) when missing; null without a stock.
    CellMap* GetStockCellMap(const StockInfo* stock);
    // Overwrites the column's copy with the cell (made when missing); the
    // copy's state is 0. Nothing without a map or a cell.
    static void CacheCell(CellMap* map, int columnId, const CGridCell* cell);
    // The column's copy, or null; nothing is made.
    static const CGridCell* FindCachedCell(const CellMap* map, int columnId);
    void ClearCellCache();
    size_t StockCount() const { return m_stockMaps.size(); }

private:
    std::map<CString, std::unique_ptr<CellMap>> m_stockMaps;
};

// The single-bit section flags 1 to 256 in the order a page walks the
// sections of a multi-part answer; count gets 9.
const WORD* GetBitFlagTable(int* count);

// The holder of one column's format value of a ranking table (0x20175 or
// 0x20875 by the table's mode). Each table keeps a holder of its own, so a
// value set for one table never shows in the column of another.
class CColumnFormatValue {
public:
    // Keeps the value; its address, valid as long as the holder.
    int32_t* MakeStaticValue(int32_t value) {
        m_value = value;
        return &m_value;
    }

private:
    int32_t m_value = 0;
};
