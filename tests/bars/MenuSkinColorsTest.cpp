/*
 * Checks how menu colours are read from the settings file and what stands in for missing or
 * malformed values. The fixture points the program folder at a scratch directory, where each test
 * writes its section before loading. Loading fills a table once, and later queries answer from it,
 * falling back to the caller's value for a key it lacks. That table outlives a test, so it is
 * reset on both sides of each one.
 */
#include "bars/MenuSkinColors.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "platform/KitColors.h"
#include "tests/support/TestSupport.h"

namespace {

// A kit table whose every colour is its own index, so a default shows
// where it came from.
class MenuSkinColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("menu-colors");
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Setting");
        for (int index : {1000, 1001, 1010, 2001, 2003, 2004, 3017, 3018}) SetKitColor(index, index);
        ResetMenuSkinColorsForTesting();
    }
    void TearDown() override {
        ResetKitColors();
        ResetMenuSkinColorsForTesting();
        ResetDirectoryCachesForTesting();
    }
    void WriteColors(const std::string& lines) {
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[菜单颜色]\r\n" + lines);
    }
    std::string home;
};

}  // namespace

TEST_F(MenuSkinColorsTest, AnEmptySectionGivesTheKitColours) {
    WriteColors("");
    LoadMenuSkinColors();
    struct Case {
        const char* key;
        COLORREF value;
    } cases[] = {
        {"菜单-背景颜色", 1000},       {"菜单-边框颜色", 2004},     {"菜单-文本颜色", 1010},
        {"菜单-背景高亮颜色", 2003},   {"菜单-图标高亮颜色", 1001}, {"菜单-右边背景颜色", 2001},
        {"菜单-选中颜色", 1001},       {"左边渐近开始", 3017},      {"左边渐近结束", 3018},
        {"菜单区渐近开始", kUnsetSkinColor}, {"菜单区渐近结束", kUnsetSkinColor},
        {"选中渐近开始", kUnsetSkinColor},   {"选中渐近结束", 0xC0C0C0},
        {"分隔条-线颜色", 1000},       {"分隔条-边框颜色", 2001},   {"工具条-文本颜色", 0},
    };
    // The fallback 12345 equals no expected colour, so a match shows that the key really is in the
    // table.
    for (const Case& c : cases) EXPECT_EQ(GetMenuSkinColor(c.key, 12345), c.value) << c.key;
    EXPECT_EQ(GetMenuSkinColor("菜单边框宽度", 12345), 12345u);  // not read before its first query
    EXPECT_EQ(GetMenuSkinColor("没有这个键", 777), 777u);
}

TEST_F(MenuSkinColorsTest, TheSeparatorFollowsTheBackgroundAndTheTableLoadsOnce) {
    WriteColors("菜单-背景颜色=10,20,30\r\n选中渐近开始=1,2\r\n菜单-文本颜色=x,300\r\n");
    EXPECT_EQ(GetMenuSkinColor("菜单-背景颜色", 5), 5u);  // not loaded yet
    LoadMenuSkinColors();
    // Red is the lowest byte: 10,20,30 is 0x0A, 0x14, 0x1E and reads as 0x1E140A.
    EXPECT_EQ(GetMenuSkinColor("菜单-背景颜色", 5), 0x1E140Au);
    EXPECT_EQ(GetMenuSkinColor("分隔条-线颜色", 5), 0x1E140Au);
    EXPECT_EQ(GetMenuSkinColor("选中渐近开始", 5), RGB(1, 2, 0));
    // A part that is no number counts as 0, as does a missing one, and 300 keeps only its low
    // byte, 44.
    EXPECT_EQ(GetMenuSkinColor("菜单-文本颜色", 5), RGB(0, 300 & 0xFF, 0));
    WriteColors("菜单-背景颜色=1,1,1\r\n");
    LoadMenuSkinColors();
    EXPECT_EQ(GetMenuSkinColor("菜单-背景颜色", 5), 0x1E140Au);
}

TEST_F(MenuSkinColorsTest, BorderWidthIsReadAtItsFirstQuery) {
    WriteColors("");
    EXPECT_EQ(GetMenuBorderWidth(), 2);
    WriteColors("菜单边框宽度=5\r\n");
    EXPECT_EQ(GetMenuBorderWidth(), 2);  // a later edit is not seen
    ResetMenuSkinColorsForTesting();
    EXPECT_EQ(GetMenuBorderWidth(), 5);
    // The width query has put its value into the colour table, so the fallback 0 is not used.
    EXPECT_EQ(GetMenuSkinColor("菜单边框宽度", 0), 5u);
}
