/*
 * Checks the functions that map folder ids to paths, create and delete folders, and choose the
 * program folder. A scratch folder becomes the program folder before each fixture test, and
 * expected paths are built from it in two spellings: slashes for std::filesystem, backslashes for
 * the functions under test. Those functions keep what they resolved between calls, so the teardown
 * resets their caches, and a test that wants a fresh answer sets the program folder again.
 */
#include "app/DirectoryTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace stdfs = std::filesystem;

// Gives the backslash spelling in which the functions under test return paths, so results can be
// compared as plain strings.
std::string SystemForm(const std::string& native) { return path::FromNativeToSystem(native); }

class DirectoryTableTest : public ::testing::Test {
protected:
    // The system form is derived from the native one, so both end with a separator. The tests rely
    // on that when they append a folder name directly to m_dir or m_home.
    void SetUp() override {
        m_dir = testsupport::MakeScratchDir("dirtable");
        m_home = SystemForm(m_dir);
        SetProgramFolder(m_dir.c_str());
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    std::string m_dir;   // native, ends with '/'
    std::string m_home;  // system form, ends with '\'
};

TEST_F(DirectoryTableTest, ProgramFolderIsKeptInBackslashForm) {
    EXPECT_EQ(GetAppDirectory(), m_home.c_str());
    EXPECT_EQ(GetProgramFolder(), m_home.c_str());
    // With a program folder already set by SetUp, this call is expected to answer FALSE.
    EXPECT_FALSE(InitAppDirectory());
    // Setting a folder also normalises it: the doubled slash collapses and a closing backslash is
    // added, so "x//y" under the home becomes "x\y\".
    SetProgramFolder((m_dir + "x//y").c_str());
    EXPECT_EQ(GetAppDirectory(), (m_home + "x\\y\\").c_str());
}

// The market argument matters for some ids only: id 0 gives GGBlock for 0x2000 and WHBlock for
// 0x8100, but plain Block for 0 and 0x5000. Ids 9, 50 and -1 share the Default folder.
TEST_F(DirectoryTableTest, FoldersOfTheTableAreCreated) {
    struct Case {
        int id;
        unsigned short market;
        std::string folder;
    } cases[] = {
        {9, 0, "Default\\"},       {50, 0, "Default\\"},      {-1, 0, "Default\\"},
        {4, 0, "Setting\\"},       {21, 0, "修改数据\\"},     {22, 0, "板块指数\\"},
        {46, 0, "SelfFunSouces\\"}, {0, 0x2000, "GGBlock\\"}, {0, 0, "Block\\"},
        {27, 0x1101, "HQBlock\\"}, {27, 0x4000, "QHBlock\\"}, {0, 0x8100, "WHBlock\\"},
        {0, 0x5000, "Block\\"},    {37, 0, "IntelligentPath\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDirectory(c.id, c.market), (m_home + c.folder).c_str()) << c.id;
        // Nothing else in the test makes these folders, so finding one here shows that
        // GetDirectory created it.
        EXPECT_TRUE(files::IsFolder(m_home + c.folder)) << c.id;
    }
    // The table holds this name as a GBK literal, while the name on disk must be UTF-8. Looking it
    // up with UTF-8 bytes proves the conversion.
    EXPECT_TRUE(stdfs::is_directory(m_dir + reinterpret_cast<const char*>(u8"修改数据")));
}

// Ids 35, 17 and 38 stand for a file, so their path has no closing backslash. The call makes the
// parent folder and leaves the file itself to others.
TEST_F(DirectoryTableTest, FileIdsCreateOnlyTheirFolder) {
    EXPECT_EQ(GetDirectory(35), (m_home + "Exchange\\Exchange.exe").c_str());
    EXPECT_TRUE(stdfs::is_directory(m_dir + "Exchange"));
    EXPECT_FALSE(stdfs::exists(m_dir + "Exchange/Exchange.exe"));
    EXPECT_EQ(GetDirectory(17), (m_home + "UserDefineIndex\\UserDefineIndex.dat").c_str());
    EXPECT_EQ(GetDirectory(38), (m_home + "IntelligentPath\\Intelligent.dat").c_str());
    EXPECT_FALSE(stdfs::exists(m_dir + "IntelligentPath/Intelligent.dat"));
}

TEST_F(DirectoryTableTest, InformationFolderIsNotCreatedAndStaysForTheRun) {
    // No profile exists yet, so the last level falls back to "wsat".
    EXPECT_EQ(GetDirectory(11), (m_home + "InfoData\\wsat\\").c_str());
    EXPECT_FALSE(stdfs::exists(m_dir + "InfoData"));
    // The profile lives in the Setting folder, which no earlier call of this test has created.
    stdfs::create_directories(m_dir + "Setting");
    ASSERT_TRUE(WritePrivateProfileString("数据读取路径", "当前缺省资讯数据路径", "other",
                                          (m_home + "Setting\\CorvelStar.ini").c_str()));
    // The profile now says "other", but the first answer is kept until the program folder is set
    // again.
    EXPECT_EQ(GetDirectory(11), (m_home + "InfoData\\wsat\\").c_str());
    // A new program folder starts afresh and reads the profile.
    SetProgramFolder(m_dir.c_str());
    EXPECT_EQ(GetDirectory(11), (m_home + "InfoData\\other\\").c_str());
    // An empty value differs from a missing one: it gives InfoData itself, without the "wsat"
    // level and without a doubled backslash.
    ASSERT_TRUE(WritePrivateProfileString("数据读取路径", "当前缺省资讯数据路径", "",
                                          (m_home + "Setting\\CorvelStar.ini").c_str()));
    SetProgramFolder(m_dir.c_str());
    EXPECT_EQ(GetDirectory(11), (m_home + "InfoData\\").c_str());
}

// The order of choice is the argument, then CORVELSTAR_HOME, then the folder of the executable.
// Each result ends with a backslash.
TEST_F(DirectoryTableTest, ProgramFolderFromCommandLineEnvironmentOrExecutable) {
    EXPECT_EQ(ResolveProgramFolder("/opt/corvel home"), "\\opt\\corvel home\\");
    EXPECT_EQ(ResolveProgramFolder("/srv/c/"), "\\srv\\c\\");
    // A relative argument becomes a rooted path. Only its first character and its tail are
    // compared.
    const CString rel = ResolveProgramFolder("rel");
    EXPECT_EQ(rel[0], '\\');
    EXPECT_EQ(rel.Right(5), "\\rel\\");

    const char* old = std::getenv("CORVELSTAR_HOME");
    // The value is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards old only tells whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("CORVELSTAR_HOME", "/env/home", 1);
    EXPECT_EQ(ResolveProgramFolder(""), "\\env\\home\\");
    ::unsetenv("CORVELSTAR_HOME");
    EXPECT_EQ(ResolveProgramFolder(""), CString(path::ExecutableFolder()));
    // If the variable was not set before, it stays unset, as the unsetenv call left it.
    if (old) ::setenv("CORVELSTAR_HOME", saved.c_str(), 1);
}

// The second argument decides whether missing parents are made too. With FALSE only the last level
// may be created, so a missing parent makes the call fail.
TEST_F(DirectoryTableTest, CreateDirectoryPathWalksEveryLevel) {
    EXPECT_TRUE(CreateDirectoryPath((m_home + "a\\b\\c").c_str(), TRUE));
    EXPECT_TRUE(stdfs::is_directory(m_dir + "a/b/c"));
    EXPECT_TRUE(CreateDirectoryPath((m_home + "a\\b\\c").c_str(), TRUE));  // exists: untouched
    // One level only: the result says whether the folder was made.
    EXPECT_FALSE(CreateDirectoryPath((m_home + "p\\q").c_str(), FALSE));
    EXPECT_FALSE(stdfs::exists(m_dir + "p"));
    EXPECT_TRUE(EnsureFolder((m_home + "p").c_str(), FALSE));
    EXPECT_TRUE(stdfs::is_directory(m_dir + "p"));
    // A file in the way stops the walk with FALSE after the levels before
    // it, also when it stands at the last level.
    testsupport::WriteFileBytes(m_dir + "x/blocker", "");
    EXPECT_FALSE(CreateDirectoryPath((m_home + "x\\blocker\\deeper\\more").c_str(), TRUE));
    EXPECT_FALSE(EnsureFolder((m_home + "x\\blocker").c_str(), TRUE));
    EXPECT_FALSE(EnsureFolder((m_home + "x\\blocker").c_str(), FALSE));
    EXPECT_TRUE(CreateDirectoryPath((m_home + "y\\\\z").c_str(), TRUE));  // doubled separators skipped
    EXPECT_TRUE(stdfs::is_directory(m_dir + "y/z"));

    // The last component is taken as a file name, so f and g are created but file.dat is not.
    EXPECT_TRUE(CreateDirectoryForFile((m_home + "f\\g\\file.dat").c_str(), TRUE));
    EXPECT_TRUE(stdfs::is_directory(m_dir + "f/g"));
    EXPECT_FALSE(stdfs::exists(m_dir + "f/g/file.dat"));
}

TEST_F(DirectoryTableTest, DeleteDirectoryTree) {
    testsupport::WriteFileBytes(m_dir + "t/a.dat", "a");
    testsupport::WriteFileBytes(m_dir + "t/sub/b.dat", "b");
    EXPECT_TRUE(DeleteDirectoryTree((m_dir + "t/").c_str()));  // slashes accepted
    EXPECT_FALSE(stdfs::exists(m_dir + "t"));
    // A folder that is already gone counts as success, while an empty name is refused.
    EXPECT_TRUE(DeleteDirectoryTree((m_home + "missing").c_str()));
    EXPECT_FALSE(DeleteDirectoryTree(""));

    // One read-only file deep in the tree is enough to make the whole call fail, and that file
    // must survive.
    testsupport::WriteFileBytes(m_dir + "ro/sub/locked.dat", "l");
    ASSERT_TRUE(files::SetReadOnly(m_home + "ro\\sub\\locked.dat", true));
    EXPECT_FALSE(DeleteDirectoryTree((m_home + "ro").c_str()));
    EXPECT_TRUE(stdfs::exists(m_dir + "ro/sub/locked.dat"));
}

TEST_F(DirectoryTableTest, LinksToFoldersAreRemovedNeverFollowed) {
    testsupport::WriteFileBytes(m_dir + "target/keep.tmp", "k");
    stdfs::create_directories(m_dir + "d");
    stdfs::create_directory_symlink(m_dir + "target", m_dir + "d/link");
    // This link has a matching name but leads to a folder, so DeleteMatchingFiles must neither
    // count nor remove it.
    stdfs::create_directory_symlink(m_dir + "target", m_dir + "d/dir.tmp");
    EXPECT_EQ(DeleteMatchingFiles((m_home + "d").c_str(), ".tmp"), 0);
    EXPECT_TRUE(stdfs::is_symlink(m_dir + "d/dir.tmp"));
    // The second path ends with a slash, which normally makes the system resolve a link to its
    // target. The link itself must still be what is removed, and the target's file must stay.
    for (const char* given : {"d/link", "d/dir.tmp/"}) {
        EXPECT_TRUE(DeleteDirectoryTree((m_dir + given).c_str())) << given;
        EXPECT_EQ(testsupport::ReadFileBytes(m_dir + "target/keep.tmp"), "k") << given;
    }
    // symlink_status examines the link rather than its target, so a leftover link would be noticed
    // even if it led nowhere.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(m_dir + "d/link")));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(m_dir + "d/dir.tmp")));
    EXPECT_TRUE(stdfs::is_directory(m_dir + "d"));
}

TEST_F(DirectoryTableTest, NamesWithoutAGbkFormAreDeletedToo) {
    // A UTF-8 name GBK cannot hold, and bytes that are not UTF-8.
    const std::string emoji = "\xF0\x9F\x98\x80.txt", raw = "\xFF\xFE.txt";
    for (const std::string& name : {emoji, raw, std::string("plain.txt"), std::string("other.dat")})
        testsupport::WriteFileBytes(m_dir + "u/" + name, "x");
    // The three are the emoji name, the raw bytes and plain.txt. Names must reach the disk
    // unchanged, since a round trip through GBK would lose the first two.
    EXPECT_EQ(DeleteMatchingFiles((m_home + "u").c_str(), ".txt"), 3);
    EXPECT_TRUE(stdfs::exists(m_dir + "u/other.dat"));
    // The odd names are written again because the call above removed them, this time with one in a
    // subfolder so that the recursive walk meets it.
    testsupport::WriteFileBytes(m_dir + "u/sub/" + emoji, "x");
    testsupport::WriteFileBytes(m_dir + "u/" + raw, "x");
    EXPECT_TRUE(DeleteDirectoryTree((m_home + "u").c_str()));
    EXPECT_FALSE(stdfs::exists(m_dir + "u"));
}

TEST_F(DirectoryTableTest, DeleteMatchingFilesCountsDeletions) {
    for (const char* n : {"a.tmp", "B.TMP", "c.dat", "sub/d.tmp"}) testsupport::WriteFileBytes(m_dir + "m/" + n, "x");
    stdfs::create_directories(m_dir + "m/folder.tmp");
    // The two are a.tmp and B.TMP: the extension is compared without regard to case. Subfolders
    // are not entered, and a folder with a matching name is left alone.
    EXPECT_EQ(DeleteMatchingFiles((m_home + "m").c_str(), ".tmp"), 2);
    EXPECT_TRUE(stdfs::exists(m_dir + "m/c.dat"));
    EXPECT_TRUE(stdfs::exists(m_dir + "m/sub/d.tmp"));
    EXPECT_TRUE(stdfs::exists(m_dir + "m/folder.tmp"));
    EXPECT_EQ(DeleteMatchingFiles("", ".tmp"), 0);
    // A missing folder gives 1 although nothing was deleted, so a result of 1 does not prove that
    // a file was removed.
    EXPECT_EQ(DeleteMatchingFiles((m_home + "none").c_str(), ".tmp"), 1);
}

TEST(DirectoryNamesTest, BackupNamesAndPrefixes) {
    EXPECT_EQ(GetBackupZipName(27), "selfBlock.zip");
    EXPECT_EQ(GetBackupZipName(4), "_selfSetting.zip");
    EXPECT_EQ(GetBackupZipName(48), "_selfIpAddr.zip");
    EXPECT_EQ(GetBackupZipName(3), "");
    // GG is also how the GGBlock folder of market 0x2000 begins, and market 0 has neither a prefix
    // here nor one on its Block folder.
    EXPECT_EQ(GetMarketClassPrefix(0x2301), "GG");
    EXPECT_EQ(GetMarketClassPrefix(0x0000), "");
}

}  // namespace
