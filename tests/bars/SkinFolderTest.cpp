/*
 * Checks how a stored skin name turns into a folder and an ini path below Skins, and what is left
 * on disk when the folder can or cannot be made. Each test points the program folder at a fresh
 * scratch folder; SetCurrentSkin then decides what the GetCurrentSkin getters return, and the
 * tests compare those texts with the real file system.
 */
#include "bars/SkinFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "platform/GbkText.h"
#include "tests/support/TestSupport.h"

namespace {
class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder sits one level down, so that a name escaping it
        // would land inside this test's own scratch folder, never in /tmp.
        scratch = testsupport::MakeScratchDir("skin-folder");
        home = scratch + "prog/";
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    std::string scratch;
    std::string home;
};
}  // namespace

TEST_F(SkinFolderTest, TheSkinFolderIsMadeBelowTheProgramFolder) {
    const CString folder = SetCurrentSkin("3.14经典皮肤");
    EXPECT_EQ(folder, GetAppDirectory() + "Skins\\3.14经典皮肤\\");
    EXPECT_TRUE(std::filesystem::is_directory(home + "Skins/" + gbk::ToUtf8("3.14经典皮肤")));  // UTF-8 on disk
    EXPECT_EQ(GetCurrentSkinName(), "3.14经典皮肤");
    EXPECT_EQ(GetCurrentSkinFolder(), folder);
    EXPECT_EQ(GetCurrentSkinIniPath(), folder + "3.14经典皮肤.ini");
}

TEST_F(SkinFolderTest, ANameIsReducedToAFolderInsideSkins) {
    struct Case {
        const char* stored;
        const char* used;
    } cases[] = {
        {"..\\..\\x", "3.14经典皮肤"}, {"../x", "3.14经典皮肤"}, {"", "3.14经典皮肤"}, {".", "3.14经典皮肤"},
        {"蓝色\\..\\..", "蓝色"},      {"a:b", "a"},           {"表格", "表格"},     {"乗", "乗"},  // trail byte 0x5C
    };
    // In these cases the part before the first separator or colon is used; where that part is
    // empty, "." or "..", the name becomes 3.14经典皮肤.
    for (const Case& c : cases) {
        SetCurrentSkin(c.stored);
        EXPECT_EQ(GetCurrentSkinName(), c.used) << c.stored;
        EXPECT_EQ(GetCurrentSkinFolder(), GetAppDirectory() + "Skins\\" + c.used + "\\") << c.stored;
    }
    // Taken from prog/Skins/, the name ..\..\x would lead up to x in the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(scratch + "x"));
}

TEST_F(SkinFolderTest, AFolderThatCannotBeMadeStillStoresThePaths) {
    testsupport::WriteFileBytes(home + "Skins", "a file where the folder belongs");
    const CString folder = SetCurrentSkin("蓝色");
    EXPECT_EQ(folder, GetAppDirectory() + "Skins\\蓝色\\");
    EXPECT_EQ(GetCurrentSkinIniPath(), folder + "蓝色.ini");
    EXPECT_FALSE(std::filesystem::is_directory(home + "Skins"));
}

TEST_F(SkinFolderTest, EnsureFolderMakesEveryLevelInOrder) {
    const CString base = GetAppDirectory();
    EXPECT_TRUE(EnsureFolder(base + "a\\b\\c", TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(home + "a/b/c"));
    // The plain file f stands where the first level belongs, so no folder can be made below it.
    testsupport::WriteFileBytes(home + "f", "");
    EXPECT_FALSE(EnsureFolder(base + "f\\g\\h", TRUE));
    EXPECT_FALSE(std::filesystem::exists(home + "f/g"));
}
