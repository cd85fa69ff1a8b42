// The memo index reader: whole 335-byte records only, one file per code.
#include <gtest/gtest.h>

#include "data/MemoIndex.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "tests/data/MarketFixtures.h"

namespace {

class MemoIndexTest : public marketfixtures::MarketTest {};

TEST_F(MemoIndexTest, OnlyWholeRecordsAreRead) {
    const StockCode shanghai = marketfixtures::Code(0x1101, "000001");
    const StockCode shenzhen = marketfixtures::Code(0x1201, "000001");
    const CString path = MemoIndexPath(&shanghai);
    ASSERT_EQ(path, MemoIndexPath(&shenzhen));  // one memo index per code
    CreateDirectoryForFile(path, TRUE);
    for (const auto& [size, records] : {std::pair{334, 0}, std::pair{335, 1}, std::pair{671, 2}}) {
        ASSERT_TRUE(atomicfile::WriteFile(path.view(), std::string(static_cast<size_t>(size), 'm')));
        std::vector<MemoIndexRecord> list(3);
        EXPECT_EQ(LoadMemoIndex(&shenzhen, list), records) << size;
        EXPECT_EQ(list.size(), static_cast<size_t>(records)) << size;
    }
    // No file: no records, and the list is emptied.
    ASSERT_TRUE(files::DeleteFile(path.view()));
    std::vector<MemoIndexRecord> list(2);
    EXPECT_EQ(LoadMemoIndex(&shanghai, list), 0);
    EXPECT_TRUE(list.empty());
}

}  // namespace
