// The memo index: the reader takes whole 335-byte records only, one file
// per code; the writer, the bodies and the folder they live in.
#include <gtest/gtest.h>

#include <string>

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

TEST_F(MemoIndexTest, TheWriterKeepsSavedMemosAndTheReaderGetsThemBack) {
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    MemoIndexRecord first, second, unsaved;
    first.SetTitle("年报要点");
    first.SetDate(20240105);
    first.SetCreationTime(FreeMemoCreationTime(&code, 1704400000));
    ASSERT_TRUE(SaveMemoBody(&code, first, "营收增长"));
    second.SetTitle(std::string(70, 'x').c_str());
    second.SetDate(20240106);
    second.SetState(MemoIndexRecord::kChanged);
    second.SetCreationTime(FreeMemoCreationTime(&code, 1704400000));
    EXPECT_EQ(second.GetCreationTime(), 1704400001) << "a memo made in the same second gets a body of its own";
    ASSERT_TRUE(SaveMemoBody(&code, second, "第二条"));
    unsaved.SetState(MemoIndexRecord::kNew);
    ASSERT_TRUE(SaveMemoIndex(&code, {&first, &second, &unsaved}, true));

    // The K-line marks' reader sees exactly the two saved memos.
    std::vector<MemoIndexRecord> list;
    ASSERT_EQ(LoadMemoIndex(&code, list), 2);
    EXPECT_EQ(list[0].GetTitle(), "年报要点");
    EXPECT_EQ(list[0].GetDate(), 20240105);
    EXPECT_EQ(list[1].GetTitle(), CString(std::string(64, 'x').c_str())) << "titles keep 64 bytes";
    EXPECT_EQ(list[1].GetState(), MemoIndexRecord::kSaved);
    EXPECT_EQ(LoadMemoBody(&code, list[0]), "营收增长");
    EXPECT_EQ(LoadMemoBody(&code, list[1]), "第二条");
    std::vector<MemoIndexRecord> read;
    EXPECT_TRUE(ReadMemoIndex(&code, read));
    EXPECT_EQ(read.size(), 2u);

    // A title cut at 64 bytes never splits a double-byte character.
    std::string title = "x";
    for (int i = 0; i < 32; ++i) title += "中";
    MemoIndexRecord chinese;
    chinese.SetTitle(title.c_str());
    EXPECT_EQ(chinese.GetTitle().GetLength(), 63);
}

TEST_F(MemoIndexTest, MemosWithoutAStockKeepABodyEach) {
    MemoIndexRecord a, b;
    a.SetCreationTime(FreeMemoCreationTime(nullptr, 1704400000));
    ASSERT_TRUE(SaveMemoBody(nullptr, a, "甲"));
    b.SetCreationTime(FreeMemoCreationTime(nullptr, 1704400000));
    ASSERT_TRUE(SaveMemoBody(nullptr, b, "乙"));
    EXPECT_EQ(LoadMemoBody(nullptr, a), "甲");
    EXPECT_EQ(LoadMemoBody(nullptr, b), "乙");
    ASSERT_TRUE(SaveMemoIndex(nullptr, {&a, &b}, true));
    std::vector<MemoIndexRecord> list;
    EXPECT_TRUE(ReadMemoIndex(nullptr, list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(MemoFolder(nullptr).Right(9) == "\\default\\");
}

TEST_F(MemoIndexTest, AnEmptyIndexRemovesTheFolderOnlyAfterItWasRead) {
    const StockCode code = marketfixtures::Code(0x1101, "600001");
    MemoIndexRecord memo;
    memo.SetCreationTime(1704400000);
    ASSERT_TRUE(SaveMemoBody(&code, memo, "正文"));
    ASSERT_TRUE(SaveMemoIndex(&code, {&memo}, false));
    const CString folder = MemoFolder(&code);
    // Not read this session (say the index could not be read): the bodies stay.
    EXPECT_TRUE(SaveMemoIndex(&code, {}, false));
    EXPECT_TRUE(files::IsFolder(folder.view()));
    EXPECT_EQ(LoadMemoBody(&code, memo), "正文");
    // Read, and every memo deleted: the folder goes.
    EXPECT_TRUE(SaveMemoIndex(&code, {}, true));
    EXPECT_FALSE(files::Exists(folder.view()));
}

}  // namespace
