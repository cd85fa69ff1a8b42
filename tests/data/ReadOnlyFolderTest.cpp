// A program folder on a read-only mount: what is only read still shows,
// nothing is written, and the single-instance socket finds a place.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "data/CAutoSaveMemFile.h"
#include "platform/File.h"
#include "platform/FileAccess.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;

namespace {

// A scratch folder bind-mounted read-only over itself. Making the mount
// needs the rights to mount (the tests run as root here); without them the
// cases are skipped.
class ReadOnlyFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = testsupport::MakeScratchDir("read-only-folder");
        testsupport::WriteFileBytes(m_folder + "/snapshot.fen", "quotes of the day");
        if (::mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "cannot make a bind mount here";
        m_mounted = true;
        if (::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            GTEST_SKIP() << "cannot make the bind mount read-only here";
    }
    void TearDown() override {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    std::string File() const { return m_folder + "/snapshot.fen"; }

    std::string m_folder;
    bool m_mounted = false;
};

TEST_F(ReadOnlyFolderTest, AFileOpenedForUpdateIsReadAndRefusesWrites) {
    EXPECT_FALSE(fileaccess::CanWriteInFolder(m_folder));
    CFile plain;
    EXPECT_FALSE(plain.Open(File().c_str(), CFile::modeReadWrite));
    CFile file;
    bool readOnly = false;
    ASSERT_TRUE(fileaccess::OpenForUpdate(file, File().c_str(), CFile::modeReadWrite | CFile::shareDenyNone, &readOnly));
    EXPECT_TRUE(readOnly);
    char bytes[6] = {};
    EXPECT_EQ(file.Read(bytes, 6), 6u);
    EXPECT_EQ(std::string(bytes, 6), "quotes");
    EXPECT_FALSE(file.Write("x", 1));
    file.Close();
    // A missing file is still a failure, not an empty read.
    EXPECT_FALSE(fileaccess::OpenForUpdate(file, (m_folder + "/missing.fen").c_str(), CFile::modeReadWrite, &readOnly));
    EXPECT_FALSE(readOnly);
}

TEST(FileAccess, AWritableFileOpensForUpdateAsBefore) {
    const std::string folder = testsupport::MakeScratchDir("file-access");
    testsupport::WriteFileBytes(folder + "/a.dat", "abc");
    EXPECT_TRUE(fileaccess::CanWriteInFolder(folder));
    CFile file;
    bool readOnly = true;
    ASSERT_TRUE(fileaccess::OpenForUpdate(file, (folder + "/a.dat").c_str(), CFile::modeReadWrite | CFile::modeCreate, &readOnly));
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(file.Write("x", 1));  // modeCreate is not taken: nothing was truncated
    file.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "/a.dat"), "xbc");
}

TEST_F(ReadOnlyFolderTest, TheMemoryImageOfAReadOnlyFileWorksAndIsNeverSaved) {
    CAutoSaveMemFile file;
    ASSERT_TRUE(file.Open(File().c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(file.GetLength(), 17u);
    file.SeekToEnd();
    EXPECT_TRUE(file.Write(" and more", 9));  // the image takes the day's updates
    EXPECT_EQ(file.GetLength(), 26u);
    EXPECT_FALSE(file.SaveIfChanged());
    file.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(File()), "quotes of the day");
}

TEST_F(ReadOnlyFolderTest, TheSingleInstanceSocketMovesOutOfTheFolderAndIsStillFound) {
    const std::string path = singleinstance::SocketPathFor(m_folder);
    EXPECT_EQ(path.rfind(m_folder, 0), std::string::npos) << path;
    EXPECT_EQ(path, singleinstance::SocketPathFor(m_folder, false));
    EXPECT_NE(path, singleinstance::SocketPathFor(m_folder + "/other", false));
    std::atomic<bool> asked{false};
    auto listener = singleinstance::Listener::Start(m_folder, [&] { asked = true; });
    ASSERT_NE(listener, nullptr);
    // No copy runs in this process's place to end: the answer names this
    // process, which the asking side never ends.
    singleinstance::AskOtherCopyToClose(m_folder, 200ms);
    for (int i = 0; i < 200 && !asked; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(asked);
    listener.reset();
}

}  // namespace
