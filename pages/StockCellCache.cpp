/*
 * Finds or makes a stock's cell map by key, then stores and looks up cell copies by column id; map
 * pointers hold until the cache is cleared or destroyed.
 */
#include "pages/StockCellCache.h"

#include "data/StockInfo.h"

CStockCellCache::~CStockCellCache() { ClearCellCache(); }

CStockCellCache::CellMap* CStockCellCache::GetStockCellMap(const StockInfo* stock) {
    if (!stock) return nullptr;
    CString key;
    key.Format("%i,%s", static_cast<int>(static_cast<SHORT>(stock->m_code.m_wMarket)), stock->GetCode().GetString());
    // Indexing inserts an empty pointer for a new key, which the next line fills.
    std::unique_ptr<CellMap>& map = m_stockMaps[key];
    if (!map) map = std::make_unique<CellMap>();
    return map.get();
}

void CStockCellCache::CacheCell(CellMap* map, int columnId, const CGridCell* cell) {
    if (!map || !cell) return;
    std::unique_ptr<CGridCell>& copy = (*map)[columnId];
    // An existing copy is overwritten in place, so pointers from FindCachedCell stay valid and
    // show the new content.
    if (!copy) copy = std::make_unique<CGridCell>();
    *copy = *cell;
    copy->state = 0;
}

const CGridCell* CStockCellCache::FindCachedCell(const CellMap* map, int columnId) {
    if (!map) return nullptr;
    auto it = map->find(columnId);
    return it == map->end() ? nullptr : it->second.get();
}

void CStockCellCache::ClearCellCache() { m_stockMaps.clear(); }

const WORD* GetBitFlagTable(int* count) {
    static const WORD kFlags[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
    if (count) *count = static_cast<int>(std::size(kFlags));
    return kFlags;
}
