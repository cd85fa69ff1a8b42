/*
 * Checks a memory file that writes itself back to disk once its content has changed. A test opens
 * a file, edits the image in memory, has it saved by RunSaverPass, by SaveIfChanged or by closing,
 * and compares the bytes on disk. RunSaverPass is static and returns how many files it wrote, so
 * its counts cover the open files of the whole process; the exact 0 and 1 hold because each test's
 * files are locals that are gone when it ends. The last two cases run passes beside other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "data/CAutoSaveMemFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {
// Gives a test its own scratch folder. Names are appended to dir directly, so it must end with a
// separator. It is in native form, while Open takes the form PathOf converts to.
class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::MakeScratchDir("autosave"); }
    CString PathOf(const char* name) const { return CString(path::FromNative(dir + name)); }
    std::string dir;  // native
};

// The pattern repeats after 31 bytes: from 'a' the values run from 97 to 127, then start again at
// 97. As 1024 leaves 1 when divided by 31, content shifted by 1024 bytes would not compare equal.
std::string Bytes(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 31);
    return s;
}
}  // namespace

TEST_F(AutoSaveTest, LoadsAnExistingFileAndSavesOnlyChanges) {
    testsupport::WriteFileBytes(dir + "a.fen", Bytes(1000, 'a'));
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("a.fen"), CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_TRUE(file.IsOpen());
    ASSERT_EQ(file.GetLength(), 1000u);
    std::string read(1000, '\0');
    // Read must stop at the 1000 bytes the file holds, since the buffer has no room for the 2000
    // asked for.
    EXPECT_EQ(file.Read(read.data(), 2000), 1000u);
    EXPECT_EQ(read, Bytes(1000, 'a'));
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 0);  // unchanged

    // Reserve makes room for 3196 bytes but also empties the file, and the next write lands at
    // offset 0 although the read above had moved the position to 1000.
    ASSERT_TRUE(file.Reserve(16 + 318 * 10));
    EXPECT_EQ(file.GetLength(), 0u);
    const std::string image = Bytes(16 + 318 * 10, 'k');
    file.Write(image.data(), static_cast<UINT>(image.size()));
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "a.fen"), image);
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 0);
}

TEST_F(AutoSaveTest, SaveWritesTheLogicalLengthAndCloseSaves) {
    testsupport::WriteFileBytes(dir + "b.fen", Bytes(5000, 'b'));
    {
        CAutoSaveMemFile file;
        ASSERT_TRUE(file.Open(PathOf("b.fen"), CFile::modeReadWrite));
        // A save that went by the 5000 bytes once loaded, and not by the length, would write more
        // than "short".
        file.SetLength(0);
        file.Write("short", 5);
        // Destruction saves: nothing written since the last pass is lost.
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "b.fen"), "short");
}

TEST_F(AutoSaveTest, GrowthKeepsContentInWholeSteps) {
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("c.fen"), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("head", 4);
    file.Seek(2500, CFile::begin);
    file.Write("tail", 4);
    EXPECT_EQ(file.GetLength(), 2504u);
    // 2504 bytes rounded up to a multiple of 1024 give 3 * 1024 = 3072.
    EXPECT_EQ(file.GetBufferSize(), 3072u);
    char head[4];
    file.SeekToBegin();
    file.Read(head, 4);
    EXPECT_EQ(std::string(head, 4), "head");
}

TEST_F(AutoSaveTest, AWritePastTheEndLeavesZerosBetween) {
    testsupport::WriteFileBytes(dir + "g.fen", Bytes(3000, 'g'));
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("g.fen"), CFile::modeReadWrite));
    // Cut short, then written beyond the end: the bytes between were the
    // old content and now read as zeros, in memory and on disk.
    file.SetLength(10);
    file.Seek(2000, CFile::begin);
    file.Write("tail", 4);
    ASSERT_EQ(file.GetLength(), 2004u);
    const std::string expected = Bytes(10, 'g') + std::string(1990, '\0') + "tail";
    std::string read(2004, 'x');
    file.SeekToBegin();
    EXPECT_EQ(file.Read(read.data(), 2004), 2004u);
    EXPECT_EQ(read, expected);
    file.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "g.fen"), expected);
}

TEST_F(AutoSaveTest, UnopenableFileWorksInMemoryAndIsNeverSaved) {
    CAutoSaveMemFile file;
    const CString path = PathOf("missing/d.fen");
    // Open succeeds although the folder "missing" does not exist; IsOpen is what tells the
    // difference. The image still takes writes, but neither way of saving creates the file.
    EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_FALSE(file.IsOpen());
    file.Write("x", 1);
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 0);
    EXPECT_FALSE(file.SaveIfChanged());
    EXPECT_FALSE(files::Exists(path.view()));
}

TEST_F(AutoSaveTest, ReopeningKeepsOneListEntry) {
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("e.fen"), CFile::modeCreate | CFile::modeReadWrite));
    ASSERT_TRUE(file.Open(PathOf("e.fen"), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("e", 1);
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 1);
}

TEST_F(AutoSaveTest, FailedWriteKeepsTheOldCrcAndRetries) {
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("f.fen"), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("data", 4);
    // A folder in the file's place makes the replace fail.
    ASSERT_TRUE(files::DeleteFile(PathOf("f.fen").view()));
    testsupport::WriteFileBytes(dir + "f.fen/blocker", "x");
    // A failed save must leave the change pending. The pass below also returns 0, and once the
    // folder is gone the next pass writes the 4 bytes without another Write.
    EXPECT_FALSE(file.SaveIfChanged());
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 0);
    ASSERT_TRUE(files::DeleteTree((PathOf("f.fen")).view()));
    EXPECT_EQ(CAutoSaveMemFile::RunSaverPass(), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "f.fen"), "data");
}

TEST_F(AutoSaveTest, SaverPassesBesideAWritingOwner) {
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(PathOf("g.fen"), CFile::modeCreate | CFile::modeReadWrite));
    std::atomic<bool> done{false};
    std::thread owner([&] {
        for (int i = 0; i < 2000; ++i) {
            // Held over the whole change, so that a pass cannot save the file emptied by SetLength
            // before Write has filled it again.
            std::lock_guard<std::recursive_mutex> guard(file.GetLock());
            file.SeekToBegin();
            const std::string text = std::to_string(i) + std::string(static_cast<size_t>(i % 3000), 'z');
            file.SetLength(0);
            file.Write(text.data(), static_cast<UINT>(text.size()));
        }
        done = true;
    });
    while (!done) CAutoSaveMemFile::RunSaverPass();
    owner.join();
    // The result is ignored, because a pass may already have written the last text, "1999" and
    // 1999 letters, which leaves nothing to save.
    file.SaveIfChanged();
    std::string expected = std::to_string(1999) + std::string(1999, 'z');
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "g.fen"), expected);
}

// The saver's passes beside an owner that reopens and closes one file under
// its own lock, as the snapshot files do: every lock is taken in one order
// (the thread checker fails the case otherwise), and the last image is kept.
TEST_F(AutoSaveTest, PassesBesideReopensAndClosesOfAnOwnersFile) {
    std::recursive_mutex ownerLock;
    std::atomic<bool> done{false};
    std::thread saver([&] {
        while (!done) CAutoSaveMemFile::RunSaverPass();
    });
    std::thread other([&] {  // a second file the passes also walk
        CAutoSaveMemFile file;
        file.Open(PathOf("other.fen"), CFile::modeCreate | CFile::modeReadWrite);
        for (char c = 0; !done; ++c) {
            file.SeekToBegin();
            file.Write(&c, 1);
        }
    });
    for (int i = 0; i < 50; ++i) {
        auto file = std::make_unique<CAutoSaveMemFile>(&ownerLock);
        {
            // Open empties the file through modeCreate, so Open and Write share one hold of the
            // lock given to the constructor; a pass in between could meet the file empty.
            std::lock_guard<std::recursive_mutex> guard(ownerLock);
            ASSERT_TRUE(file->Open(PathOf("s.fen"), CFile::modeCreate | CFile::modeReadWrite));
            const std::string text = "image " + std::to_string(i);
            file->Write(text.data(), static_cast<UINT>(text.size()));
        }
        file.reset();  // closes (and saves) outside the owner's lock
    }
    // Both thread loops end on this flag, so it must be set before the joins.
    done = true;
    saver.join();
    other.join();
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "s.fen"), "image 49");
}
