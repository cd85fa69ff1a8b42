// A report grid's per-stock copies of the cells it showed.
#include <gtest/gtest.h>

#include <vector>

#include "data/StockInfo.h"
#include "pages/StockCellCache.h"

namespace {

// Checks a cache that keeps one cell map for each market and code pair and one stored cell per
// column, along with two small helpers for flags and column formats. Each test builds its own
// stocks and cells through the factories here, so tests share no state. A map pointer comes from
// the cache object, while storing and looking up are static calls that work on that pointer alone.
// Clearing the cache comes last in its test, after the final use of the maps.
StockInfo Stock(WORD market, const char* code) {
    StockInfo stock;
    stock.m_code.m_wMarket = market;
    stock.m_code.SetCodeText(code);
    return stock;
}

CGridCell Cell(const char* text, UINT state) {
    CGridCell cell;
    cell.text = text;
    cell.state = state;
    return cell;
}

TEST(StockCellCacheTest, OneMapPerMarketAndCodeAndOneCopyPerColumn) {
    CStockCellCache cache;
    // Both stocks have code 000001 and differ only in market, so a cache keyed by code alone would
    // fail the inequality below.
    const StockInfo shanghai = Stock(0x1101, "000001"), shenzhen = Stock(0x1201, "000001");
    CStockCellCache::CellMap* first = cache.GetStockCellMap(&shanghai);
    CStockCellCache::CellMap* second = cache.GetStockCellMap(&shenzhen);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, cache.GetStockCellMap(&shanghai));
    EXPECT_EQ(nullptr, cache.GetStockCellMap(nullptr));

    const CGridCell older = Cell("10.00", GVIS_SELECTED), newer = Cell("10.50", GVIS_FRAMED);
    CStockCellCache::CacheCell(first, 7, &older);
    CStockCellCache::CacheCell(first, 7, &newer);
    // A null cell or a null map is ignored; column 8 stored in the first map would make its size
    // 2.
    CStockCellCache::CacheCell(first, 8, nullptr);
    CStockCellCache::CacheCell(nullptr, 8, &newer);
    EXPECT_EQ(1u, first->size());
    const CGridCell* cached = CStockCellCache::FindCachedCell(first, 7);
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(CString("10.50"), cached->text);
    // The newer cell went in with GVIS_FRAMED, so zero here means the copy keeps the text and
    // drops the state.
    EXPECT_EQ(0u, cached->state);
    EXPECT_EQ(nullptr, CStockCellCache::FindCachedCell(second, 7));
    EXPECT_EQ(0u, second->size());  // a look-up makes nothing

    cache.ClearCellCache();
    EXPECT_EQ(0u, cache.StockCount());
}

TEST(StockCellCacheTest, SectionFlagsAreTheNineLowBits) {
    int count = 0;
    const WORD* flags = GetBitFlagTable(&count);
    ASSERT_EQ(9, count);
    EXPECT_EQ((std::vector<WORD>{1, 2, 4, 8, 16, 32, 64, 128, 256}), std::vector<WORD>(flags, flags + count));
}

TEST(StockCellCacheTest, EachRankingTableKeepsItsOwnColumnFormat) {
    CColumnFormatValue volumeRatio, turnover;
    const int32_t* first = volumeRatio.MakeStaticValue(0x20175);
    const int32_t* second = turnover.MakeStaticValue(0x20875);
    EXPECT_EQ(0x20175, *first) << "a later table's value does not overwrite an earlier one's";
    EXPECT_EQ(0x20875, *second);
    // A second call on the same object reuses its storage, so the earlier pointer now reads
    // 0x20875.
    EXPECT_EQ(first, volumeRatio.MakeStaticValue(0x20875));
    EXPECT_EQ(0x20875, *first);
}

}  // namespace
