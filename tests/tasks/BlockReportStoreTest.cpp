// The hot-block report's store: freshness, the file's bytes and damaged files.
#include "tasks/BlockReportStore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "platform/Archive.h"
#include "platform/Time.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// Takes both numbers apart by decimal places: 20240305 gives 2024, 3 and 5, and 103000 gives 10,
// 30 and 0. The factor 1000 turns seconds into the milliseconds the test clock takes.
int64_t LocalMs(int yyyymmdd, int hhmmss) {
    return timeutil::FromLocal(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, hhmmss / 10000,
                               hhmmss / 100 % 100, hhmmss % 100) * 1000;
}

// Copies at most the size of the name field and adds no terminator, so a name that fills the field
// has none.
StockInfoEx Block(const char* code, const char* longName) {
    StockInfoEx stock;
    stock.m_code = Code(0x1400, code);
    std::memcpy(stock.m_szLongName, longName, std::min(std::strlen(longName), sizeof stock.m_szLongName));
    std::memcpy(stock.m_szShortCode, "YSJS", 4);
    return stock;
}

// Stands in for the report: it counts resets and makes a row the first time a block's cells are
// asked for. A std::map does not move its elements, so the row pointers handed out stay valid
// while further rows are added.
class RecordingOwner : public BlockReportOwner {
public:
    void ResetRows() override { ++resets; }
    BlockCellMap* CellsForBlock(const StockInfo& stock) override { return &rows[stock.GetCode().str()]; }
    int resets = 0;
    std::map<std::string, BlockCellMap> rows;
};

class BlockReportStoreTest : public MarketTest {
protected:
    // The name is appended directly, so home has to end with a separator.
    std::string Path(const char* name = "BlockReport.dat") { return home + name; }
    // The block index market with one block, found by its long name.
    void AddBlockIndex(const char* code, const char* longName) {
        // The markets must exist before GetMarketInfo can find the block index. The write lock is
        // then held to the end of the function, over the resize, the filling and the indexing.
        CreateLocalMarkets();
        MarketInfo* blocks = GetMarketInfo(kMarketBlockIndex);
        MarketWriteLock lock;
        blocks->ResizeStocks(1);
        // Fetched after ResizeStocks, since the entry does not exist before it.
        StockInfoEx* b = blocks->GetStockEx(0);
        b->m_code = Code(0x1400, code);
        std::memcpy(b->m_szLongName, longName, std::min(std::strlen(longName), sizeof b->m_szLongName));
        // The last argument, 0, is the position of the stock filled in above, so the index leads
        // back to it.
        blocks->AddToIndexes(code, longName, "", 0);
    }
    // Starts at 10:30:00 on 2024-03-05; the header checks in the save test rely on these values.
    timeutil::ScopedTestClock clock{LocalMs(20240305, 103000)};
};

// The cases fit a plain subtraction of hhmmss numbers on the same date, with data usable below
// 10000: 112959 - 103000 = 9959 passes and 113000 - 103000 = 10000 does not. A change of date ends
// freshness whatever the time, so data of 23:30 is stale 40 minutes later.
TEST_F(BlockReportStoreTest, FreshnessFollowsTheHhmmssArithmetic) {
    struct Case {
        int savedAt, checkedDate, checkedAt;
        bool usable;
    } cases[] = {
        {103000, 20240305, 112959, true},  {103000, 20240305, 113000, false},
        {105900, 20240305, 115859, true},  {90000, 20240305, 95959, true},
        {90000, 20240305, 100000, false},  {233000, 20240306, 1000, false},
        {103000, 20240306, 103000, false},
    };
    BlockCellMap cells;
    for (const Case& c : cases) {
        // The clock is set before the store is created and filled, and moved before the check, so
        // the age of the data is exactly the gap between the two times.
        clock.Set(LocalMs(20240305, c.savedAt));
        BlockReportStore store;
        store.SetItemCells(Block("880301", "有色金属"), &cells);
        clock.Set(LocalMs(c.checkedDate, c.checkedAt));
        EXPECT_EQ(store.IsUsable() != FALSE, c.usable) << c.savedAt << " " << c.checkedDate << " " << c.checkedAt;
        EXPECT_EQ(store.HasFreshData(), store.IsUsable());
    }
    BlockReportStore empty;
    EXPECT_FALSE(empty.IsUsable());
    BlockReportStore bad;
    bad.SetItemCells(Block("880301", "有色金属"), &cells);
    bad.m_nState = -1;
    EXPECT_FALSE(bad.IsUsable());
    // The state is put back so that the next check depends on the magic number alone; saved files
    // carry 1001.
    bad.m_nState = 0;
    bad.m_nMagic = 1000;
    EXPECT_FALSE(bad.IsValidHeader());
}

// Comparing the bytes of two saves covers the whole format, including fields that are not checked
// one by one. The cells include a negative number, a unit text and a Chinese text, so these pass
// through both directions.
TEST_F(BlockReportStoreTest, SaveLoadSaveGivesTheSameBytes) {
    AddBlockIndex("880301", "有色金属");
    RecordingOwner owner;
    BlockReportStore store;
    store.SetOwner(&owner);
    BlockCellMap metals, banks;
    metals.SetCell(11364, "1.25", "", 0);
    metals.SetCell(11365, "3.5", "亿", 0);
    metals.SetCell(11366, "浦发银行", "", 1);
    banks.SetCell(11364, "-0.5", "", 0);
    store.SetItemCells(Block("880301", "有色金属"), &metals);
    store.SetItemCells(Block("880302", "银行"), &banks);
    ASSERT_TRUE(store.SaveToFile(Path().c_str()));
    const std::string first = testsupport::ReadFileBytes(Path());
    // Header, id list and count, then the first item's market type.
    ASSERT_GT(first.size(), 30u);
    // Seven 32-bit values fill the first 28 bytes: magic, date and time first, the id list's count
    // at byte 20 and the item count at byte 24. The size check above keeps the copy within the
    // string.
    int32_t head[7];
    std::memcpy(head, first.data(), sizeof head);
    EXPECT_EQ(head[0], 1001);
    EXPECT_EQ(head[1], 20240305);
    EXPECT_EQ(head[2], 103000);
    EXPECT_EQ(head[5], 0);
    EXPECT_EQ(head[6], 2);

    BlockReportStore loaded;
    loaded.SetOwner(&owner);
    ASSERT_TRUE(loaded.LoadFromFile(Path().c_str()));
    EXPECT_EQ(owner.resets, 1);
    ASSERT_EQ(loaded.GetItemCount(), 2);
    // The known block's cells went to the report's row; the unknown one's
    // were read and dropped.
    const StockInfoEx metalsKey = Block("880301", ""), banksKey = Block("880302", "");
    // The keys have empty names, so the lookup has to work by code alone.
    const BlockReportItem* item = loaded.FindBlockStat(&metalsKey);
    ASSERT_NE(item, nullptr);
    // The addresses are compared, not the contents: the store must point at the owner's row
    // instead of keeping a copy.
    EXPECT_EQ(item->m_pCells, &owner.rows["880301"]);
    ASSERT_NE(item->m_pCells->FindCell(11365), nullptr);
    EXPECT_EQ(item->m_pCells->FindCell(11365)->m_strText2, "亿");
    EXPECT_EQ(item->GetName(), "有色金属");
    ASSERT_NE(loaded.FindBlockStat(&banksKey), nullptr);
    // 880302 is not in the block index set up above, so its item stays in the store but has no
    // cells.
    EXPECT_EQ(loaded.FindBlockStat(&banksKey)->m_pCells, nullptr);

    // The unknown block's cells are gone, so give them back before comparing.
    loaded.SetBlockValues(Block("880302", "银行"), &banks);
    ASSERT_TRUE(loaded.SaveToFile(Path("again.dat").c_str()));
    // Equality also needs the same date and time in the header and the same order of items.
    EXPECT_EQ(testsupport::ReadFileBytes(Path("again.dat")), first);
}

// Covers both ends of text handling: a text of 300 characters must be saved in full, while code
// and name that are too long for their fields must be cut on loading.
TEST_F(BlockReportStoreTest, LongFieldsAreCutAndLongNamesUseTheWidePrefix) {
    BlockReportStore store;
    const std::string name300(300, 'x');
    StockInfoEx block = Block("880301", "");
    // Fills the field to its last byte, so saving must stop at the field's size and not look for a
    // terminator.
    std::memset(block.m_szLongName, 'n', sizeof block.m_szLongName);
    // An item may be added without cells; they are attached below through FindItem.
    store.SetItemCells(block, nullptr);
    BlockCellMap cells;
    cells.SetCell(1, name300.c_str(), "", 0);
    store.FindItem(&block)->m_pCells = &cells;
    ASSERT_TRUE(store.SaveToFile(Path().c_str()));
    const std::string bytes = testsupport::ReadFileBytes(Path());
    // 300 does not fit a one-byte length, so the byte FF comes first and then the length in 16
    // bits, low byte first: 300 = 0x012C gives 2C 01.
    const std::string wide = std::string("\xFF") + static_cast<char>(300 & 0xFF) + static_cast<char>(300 >> 8);
    EXPECT_NE(bytes.find(wide + name300), std::string::npos);

    // An 8-character code and a 40-character name keep 6 and 32.
    std::string file = bytes.substr(0, 24) + std::string("\x01\x00\x00\x00", 4) + std::string("\x00\x14", 2) +
                       "\x08" "88030199" + "\x28" + std::string(40, 'L') + std::string(5, '\0');
    // The file above reuses the first 24 bytes and sets the item count to 1. Its literal is split
    // after \x08 because a hex escape takes in the hex digits that follow, and the code starts
    // with such digits.
    testsupport::WriteFileBytes(Path("cut.dat"), file);
    BlockReportStore loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path("cut.dat").c_str()));
    ASSERT_EQ(loaded.GetItemCount(), 1);
    const BlockReportItem& item = *loaded.Items().begin()->second;
    EXPECT_EQ(item.m_stock.GetCode(), "880301");
    EXPECT_EQ(item.GetName(), std::string(32, 'L'));
}

TEST_F(BlockReportStoreTest, DamagedFilesRaiseTheArchiveErrorWithoutReadingOnOrAllocating) {
    BlockReportStore store;
    BlockCellMap cells;
    cells.SetCell(11364, "1.25", "万", 0);
    store.SetItemCells(Block("880301", "有色金属"), &cells);
    store.SetItemCells(Block("880302", "银行"), &cells);
    ASSERT_TRUE(store.SaveToFile(Path().c_str()));
    const std::string whole = testsupport::ReadFileBytes(Path());
    // Loads the bytes into a fresh store, so no items carry over between cases; an exception
    // passes through to the caller's EXPECT_THROW.
    auto load = [&](const std::string& bytes) {
        testsupport::WriteFileBytes(Path("bad.dat"), bytes);
        BlockReportStore loaded;
        loaded.LoadFromFile(Path("bad.dat").c_str());
        return loaded.GetItemCount();
    };
    // Cut anywhere inside the items: the archive's error.
    for (size_t cut = 29; cut < whole.size(); ++cut) EXPECT_THROW(load(whole.substr(0, cut)), CArchiveException) << cut;
    // Counts of 2,147,483,647.
    std::string hugeIds = whole.substr(0, 20) + std::string("\xFF\xFF\xFF\x7F", 4);
    // Byte 20 holds the id list's count, and the file ends right after it.
    EXPECT_THROW(load(hugeIds), CArchiveException);
    std::string hugeItems = whole.substr(0, 24) + std::string("\xFF\xFF\xFF\x7F", 4) + whole.substr(28);
    // Here the two real items still follow the false count, so reading runs out of data after
    // them.
    EXPECT_THROW(load(hugeItems), CArchiveException);
    std::string hugeCells = whole;
    // 11364 is 0x2C64, stored as 64 2C. The search starts at 28 to skip the header and finds the
    // cell count of the first item.
    const size_t cellCount = whole.find(std::string("\x01\x00\x00\x00\x64\x2C", 6), 28);  // count 1, then id 11364
    ASSERT_NE(cellCount, std::string::npos);
    hugeCells.replace(cellCount, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_THROW(load(hugeCells), CArchiveException);
    // A negative cell count reads as an empty map and nothing follows it.
    std::string negative = whole.substr(0, 24) + std::string("\x01\x00\x00\x00", 4) +
                           whole.substr(28, cellCount - 28) + std::string("\xFF\xFF\xFF\xFF", 4);
    // The item count was set to 1 and the bytes stop at the cell count of -1, so the load succeeds
    // only if no cell is read.
    EXPECT_EQ(load(negative), 1);
}

// A load that finds no file must leave the items already held, and a save that cannot write must
// report it.
TEST_F(BlockReportStoreTest, MissingFilesAndFailedWritesKeepWhatIsThere) {
    BlockReportStore store;
    BlockCellMap cells;
    store.SetItemCells(Block("880301", "有色金属"), &cells);
    EXPECT_FALSE(store.LoadFromFile(Path("none.dat").c_str()));
    EXPECT_EQ(store.GetItemCount(), 1);
    EXPECT_FALSE(store.LoadFromFile(nullptr));
    EXPECT_FALSE(store.SaveToFile(nullptr));

    // The folder "missing" is not created by the test, so the file cannot be opened there.
    EXPECT_FALSE(store.SaveToFile((home + "missing/BlockReport.dat").c_str()));
    // The old file is replaced whole, never truncated first.
    testsupport::WriteFileBytes(Path(), "old");
    ASSERT_TRUE(store.SaveToFile(Path().c_str()));
    // E9 03 00 00 is 1001 with the low byte first, so the new header has replaced the text "old".
    EXPECT_EQ(testsupport::ReadFileBytes(Path()).substr(0, 4), std::string("\xE9\x03\x00\x00", 4));
}

}  // namespace
