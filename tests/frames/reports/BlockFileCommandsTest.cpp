// A block report's block commands: the stocks exported as text lines and
// the current stock taken out of the block and its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "data/BlockFileReaders.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "tests/frames/reports/ReportFixture.h"

using namespace reporttest;

namespace {

// Answers every file dialog with Cancel.
class CancellingDialogs : public ICommonDialogService {
public:
    // Installs itself on construction and hands back the previous service on destruction, so an
    // instance must live in a scope that closes before other code needs the earlier dialogs.
    CancellingDialogs() { m_previous = SetCommonDialogService(this); }
    ~CancellingDialogs() override { SetCommonDialogService(m_previous); }
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME&) override {
        ++asked;
        return FALSE;
    }
    // Lets a test tell a dialog that was cancelled from one that was never opened.
    int asked = 0;

private:
    ICommonDialogService* m_previous = nullptr;
};

class BlockFileCommandsTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddShanghai(2);
        AddShanghai(1, 0x1201, 1);
        AddShanghai(1, 0x8101, 123456);
        files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    }
    // Gives the path in the system encoding for calls into the code under test; the test's own
    // file helpers take the plain m_home + name instead.
    std::string Path(const char* name) const { return path::FromNativeToSystem(m_home + name); }
    // A block report listing the stocks under the header row's empty entry.
    RecordingTable& BlockReport(const std::vector<StockInfo*>& stocks, const char* blockName) {
        RecordingTable& grid = MakeTable({10058, 10049});
        // The null entry holds index 0 for the header row, so the first stock sits at index 1.
        // Export must skip it and removal must keep it.
        std::vector<StockInfo*> list = {nullptr};
        list.insert(list.end(), stocks.begin(), stocks.end());
        grid.m_stockList = list;
        CStockParam param;
        param.Zero();
        param.m_lId = 130;
        param.m_lKind = 0x8300;
        // The block name travels with the stored param; an empty one leaves removal with no block
        // file to rewrite.
        param.SetName32(blockName);
        grid.StoreStockParam(param);
        return grid;
    }
};

TEST_F(BlockFileCommandsTest, ExportWritesOneLinePerStockWithItsSignedMarketType) {
    RecordingTable& grid =
        BlockReport({Stock(0x1101, "600000"), Stock(0x1201, "000001"), Stock(0x8101, "123456")}, "B");
    const std::string path = Path("block.txt");
    EXPECT_EQ(grid.WriteBlockExport(path.c_str()), 3);
    // The market type is printed as a signed 16-bit number: 0x1101 gives 4353, while 0x8101 is
    // 33025, which wraps to 33025 - 65536 = -32511.
    EXPECT_EQ(testsupport::ReadFileBytes(m_home + "block.txt"),
              "4353 600000 S0\r\n4609 000001 S0\r\n-32511 123456 S0\r\n");

    // Exports to the same path again, so the three earlier lines must be gone even when there is
    // nothing to write. An empty block returns 0, distinct from the -1 of a cancel or failure.
    RecordingTable& empty = BlockReport({}, "B");
    EXPECT_EQ(empty.WriteBlockExport(path.c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(m_home + "block.txt"), "");
}

TEST_F(BlockFileCommandsTest, ACancelledDialogOrAReadOnlyTargetWritesNothing) {
    RecordingTable& grid = BlockReport({Stock(0x1101, "600000")}, "B");
    {
        CancellingDialogs dialogs;
        EXPECT_EQ(grid.ExportBlockToText(), -1);
        EXPECT_EQ(dialogs.asked, 1);
    }
    // A target that cannot be written: a folder of that name, and (where
    // file rights bind this user) a read-only file, which keeps its bytes.
    std::filesystem::create_directories(m_home + "folder.txt");
    MessageBoxRecorder boxes;
    EXPECT_EQ(grid.WriteBlockExport(Path("folder.txt").c_str()), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("导出板块失败, 请重试!"));
    EXPECT_TRUE(std::filesystem::is_directory(m_home + "folder.txt"));
    testsupport::WriteFileBytes(m_home + "kept.txt", "old");
    std::filesystem::permissions(m_home + "kept.txt", std::filesystem::perms::owner_read);
    // Some accounts can write despite the permission bits, so the probe checks whether the file
    // really opens as read-only. It is closed again before the export tries the same file.
    CFile probe;
    bool readOnly = false;
    const bool bound = fileaccess::OpenForUpdate(probe, Path("kept.txt").c_str(), CFile::shareDenyNone, &readOnly) && readOnly;
    if (probe.IsOpen()) probe.Close();
    if (bound) {
        EXPECT_EQ(grid.WriteBlockExport(Path("kept.txt").c_str()), -1);
        // The recorder keeps counting across both failures: one box for the folder, one for this
        // file.
        EXPECT_EQ(boxes.calls.size(), 2u);
    }
    std::filesystem::permissions(m_home + "kept.txt", std::filesystem::perms::owner_all);
    if (bound) {
        EXPECT_EQ(testsupport::ReadFileBytes(m_home + "kept.txt"), "old");
    }
}

TEST_F(BlockFileCommandsTest, RemovingAStockListedTwiceTakesItsFirstEntryAndRewritesTheBlock) {
    StockInfo* first = Stock(0x1101, "600000");
    StockInfo* second = Stock(0x1101, "600001");
    RecordingTable& grid = BlockReport({first, second, first}, "B");
    EXPECT_EQ(grid.RemoveStockFromBlock(TRUE, first), 1);
    // Only index 1 goes from {null, first, second, first}; the later duplicate stays, and the
    // block file lists the remaining two in the same order without the header entry.
    EXPECT_EQ(grid.m_stockList, (std::vector<StockInfo*>{nullptr, second, first}));
    std::vector<StockCode> members;
    ASSERT_TRUE(ReadBlockMembers("B", members));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].GetCode(), CString("600001"));
    EXPECT_EQ(members[1].GetCode(), CString("600000"));

    // Without a block name the list shrinks and no file is touched.
    RecordingTable& unnamed = BlockReport({first, second}, "");
    // Here -1 does not mean the list is unchanged: the stock has still left it.
    EXPECT_EQ(unnamed.RemoveStockFromBlock(TRUE, second), -1);
    EXPECT_EQ(unnamed.m_stockList, (std::vector<StockInfo*>{nullptr, first}));
    // Null also equals the header's entry, so it must count as no selection and not as a match at
    // index 0.
    EXPECT_EQ(unnamed.RemoveStockFromBlock(TRUE, nullptr), 0) << "no current row";
}

}  // namespace
