/*
 * Saves a column set to a profile file, loads it into a second set and copies one, to pin down
 * which values travel on each path. The fixture makes a scratch folder and sets it as the program
 * folder before a test touches a set, because the file lands in that folder's Setting directory.
 * Both the saving and the loading set are filled with the same four definitions first, since
 * loading only overlays what the list itself defined.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "lists/report/GfxColumnSet.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

class ColumnSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("column-set");
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Setting");
    }
    static void Fill(CGfxColumnSet& set) {
        set.AddDefinition(0, "", nullptr, 0, 0, 0x180, -1, nullptr);
        set.AddDefinition(1, "名称", "简称", 0, 80, 0x4, -1, nullptr);
        set.AddDefinition(2, "数量", nullptr, 1, 60, 0x8, -1, nullptr);
        set.AddDefinition(3, "金额", nullptr, 1, 70, 0x10, -1, "钱");
    }
    std::string home;
};

}  // namespace

TEST_F(ColumnSetTest, SavesShownIdsAndEveryDefinition) {
    CGfxColumnSet set;
    Fill(set);
    const int shown[] = {0, 3, 1};
    ASSERT_TRUE(set.SetShownColumns(3, shown));
    set.SaveColumns("Detail");
    const CString file = set.FilePath();
    const char* section = "GfxLists\\Detail";
    EXPECT_EQ(3u, GetPrivateProfileInt(section, "NumDef", 0, file));
    EXPECT_EQ(3u, GetPrivateProfileInt(section, "DefColId 1", 0, file));
    EXPECT_EQ(1u, GetPrivateProfileInt(section, "DefColId 2", 0, file));
    EXPECT_EQ(3u, GetPrivateProfileInt(section, "DefNum", 0, file));
    const std::vector<CString> keys = GetProfileKeyNames(section, file);
    // Two counts, NumDef and DefNum, three DefColId entries and eight keys for each of the four
    // definitions: 2 + 3 + 32 = 37.
    EXPECT_EQ(2u + 3u + 8u * 4u, keys.size()) << "eight keys for every definition, hidden ones too";
    EXPECT_EQ(CString("钱"), GetPrivateProfileCString(section, "ColDef_descr_3", "", file));

    // Loading restores the order and only the shown columns' values.
    WritePrivateProfileString(section, "ColDef_width_2", "999", file);
    WritePrivateProfileString(section, "ColDef_width_3", "77", file);
    // Turns the saved order 0, 3, 1 into 0, -4, 1, so only 0 and 1 load. Column 2 is in neither,
    // so its stored 999 is ignored and its width stays 60.
    WritePrivateProfileString(section, "DefColId 1", "-4", file);
    CGfxColumnSet loaded;
    Fill(loaded);
    loaded.LoadColumns("Detail");
    EXPECT_EQ((std::vector<int>{0, 1}), loaded.Shown()) << "a negative id is skipped";
    EXPECT_EQ(60, loaded.Definition(2)->width) << "a column that is not shown keeps the list's value";
    EXPECT_EQ(CString("简称"), loaded.Definition(1)->label2);
}

TEST_F(ColumnSetTest, AnEmptyNameIsNeverStoredAndTheCopyHasNoName) {
    CGfxColumnSet set;
    Fill(set);
    const int shown[] = {0, 1};
    set.SetShownColumns(2, shown);
    set.SaveColumns("");
    set.SaveFromList(nullptr);
    // SetUp made the Setting folder, so a missing file means that neither save wrote anything.
    EXPECT_FALSE(std::filesystem::exists(home + "Setting/Gfx-Column.ini"));
    set.LoadColumns("");
    EXPECT_EQ(2u, set.Shown().size());
    EXPECT_FALSE(set.SetShownColumns(0, shown));
    EXPECT_TRUE(set.Shown().empty());

    set.SetName("Named");
    set.SetShownColumns(2, shown);
    ASSERT_TRUE(set.SetLookup(1, nullptr, 2, 3));
    CGfxColumnSet copy(set);
    EXPECT_EQ(CString(""), copy.Name());
    EXPECT_EQ(2, copy.Definition(1)->lookupKeyField);
    EXPECT_EQ(static_cast<DWORD>(kGfxKindDropList), copy.Definition(1)->kind) << "a lookup column is a drop list";
    // Copied definitions are separate objects: a change to one must not reach the set it came
    // from.
    copy.Definition(1)->text = "改";
    EXPECT_EQ(CString("名称"), set.Definition(1)->text);
    EXPECT_FALSE(set.SetLookup(9, nullptr, 0, 0));
}
