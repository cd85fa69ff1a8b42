/*
 * Checks favourites kept as one INI entry each, where ";" separates the groups and "," separates a
 * group's name from its items. Values are saved, compared as raw profile text and read back as
 * groups, so a matching mistake in writer and reader cannot cancel out. The last test covers the
 * INI list helpers, which append to the caller's arrays.
 */
#include "app/FavoriteStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/IniListHelpers.h"
#include "platform/Profile.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class FavoriteStoreTest : public EnvironmentFixture {
protected:
    std::string Profile() const { return SettingPath("CorvelStar.ini"); }
    CString StoredValue(const char* key) const {
        // The default text tells an absent key from one whose value is empty.
        return GetPrivateProfileCString(kFavoriteSection, key, "<none>", Profile().c_str());
    }
};

NamedStringList Group(const char* name, std::vector<CString> items = {}) { return {CString(name), std::move(items)}; }

}  // namespace

TEST_F(FavoriteStoreTest, GroupsWriteAndReadBack) {
    WriteSetting("CorvelStar.ini", "[我的收藏夹]\n");
    EXPECT_EQ(SaveFavoriteCombination("组合一", {Group("M1", {"S1", "S2"}), Group("M2")}), 1);
    EXPECT_EQ(StoredValue("组合一"), "M1,S1,S2;M2");
    std::vector<NamedStringList> groups;
    ASSERT_EQ(ReadFavoriteGroups("组合一", groups), 2);
    EXPECT_EQ(groups[0].name, "M1");
    EXPECT_EQ(groups[0].items, (std::vector<CString>{"S1", "S2"}));
    EXPECT_EQ(groups[1].name, "M2");
    EXPECT_TRUE(groups[1].items.empty());

    // A group without a name is left out; being last, it leaves the ";".
    EXPECT_EQ(SaveFavoriteCombination("B", {Group("A", {"x"}), Group("", {"y"})}), 1);
    EXPECT_EQ(StoredValue("B"), "A,x;");
    std::vector<CString> keys{"earlier"};
    // The result is the size of the array afterwards, not the number of keys added: "earlier" plus
    // two gives 3.
    EXPECT_EQ(LoadFavoriteKeys(keys), 3);
    EXPECT_EQ(keys, (std::vector<CString>{"earlier", "组合一", "B"}));

    // A null text removes the favourite.
    EXPECT_TRUE(WriteFavoriteEntry("B", nullptr));
    keys.clear();
    EXPECT_EQ(LoadFavoriteKeys(keys), 1);
}

TEST_F(FavoriteStoreTest, ReadingSkipsEmptyGroupsAndAbsentKeys) {
    WriteSetting("CorvelStar.ini", "[我的收藏夹]\nC=a;;b\nD=\n");
    std::vector<NamedStringList> groups;
    // "a;;b" splits into three parts; the empty middle one is dropped, so "b" moves up to index 1.
    EXPECT_EQ(ReadFavoriteGroups("C", groups), 2);
    EXPECT_EQ(groups[1].name, "b");
    groups.clear();
    EXPECT_EQ(ReadFavoriteGroups("D", groups), 0);
    EXPECT_EQ(ReadFavoriteGroups("missing", groups), 0);
}

TEST_F(FavoriteStoreTest, KeysAnIniLineCannotHoldAreRefusedAndAFailedWriteSaysSo) {
    WriteSetting("CorvelStar.ini", "[我的收藏夹]\n");
    // Each of these would change how the line is read: no key at all, an early "=", a line break,
    // or a start that marks a section or a comment.
    for (const char* key : {"", "a=b", "a\rb", "a\nb", "[x", ";x"}) {
        EXPECT_EQ(SaveFavoriteCombination(key, {Group("M")}), 0) << key;
    }
    // The file is compared whole, so a refused key must not leave a partial line behind.
    EXPECT_EQ(ReadSetting("CorvelStar.ini"), "[我的收藏夹]\n");
    // A profile in a folder that cannot be written.
    SetMainProfilePath((m_home + "missing/folder/CorvelStar.ini").c_str());
    EXPECT_EQ(SaveFavoriteCombination("K", {Group("M")}), 0);
}

TEST_F(FavoriteStoreTest, IniListsAppendToTheCallersArrays) {
    const std::string file = SettingPath("list.ini");
    std::vector<CString> names{"kept"};
    // A missing or empty file gives 0 even though the array already holds a name, and that name
    // stays.
    EXPECT_EQ(ListIniSectionNames(file.c_str(), names), 0);  // missing
    WriteSetting("list.ini", "");
    EXPECT_EQ(ListIniSectionNames(file.c_str(), names), 0);  // empty
    EXPECT_EQ(names.size(), 1u);

    // A value cut at 1,022 bytes keeps whole double-byte characters: 1,021
    // ASCII bytes and then "汉" (2 bytes) keep only the 1,021 bytes.
    const std::string longValue = std::string(1021, 'v') + "汉字";
    WriteSetting("list.ini", "[one]\na=1\nb=" + longValue + "\n[two]\n[three]\n");
    // "kept" and the three sections make 4.
    EXPECT_EQ(ListIniSectionNames(file.c_str(), names), 4);
    EXPECT_EQ(names.back(), "three");
    std::vector<CString> keys{"k0"}, values{"v0"};
    EXPECT_EQ(ListIniSectionEntries(file.c_str(), "one", keys, &values), 3);
    EXPECT_EQ(keys[2], "b");
    EXPECT_EQ(values[1], "1");
    EXPECT_EQ(values[2], CString(std::string(1021, 'v')));
    // An absent section adds nothing, so the old size of 3 comes back. The values array may be
    // null when only the keys are wanted.
    EXPECT_EQ(ListIniSectionEntries(file.c_str(), "absent", keys, nullptr), 3);
    // 1,020 ASCII bytes and one double-byte character fill the 1,022 bytes exactly, so 汉 stays and
    // 字 is dropped.
    const std::string even = std::string(1020, 'w') + "汉字";
    WriteSetting("list.ini", "[one]\nc=" + even + "\n");
    keys.clear();
    values.clear();
    EXPECT_EQ(ListIniSectionEntries(file.c_str(), "one", keys, &values), 1);
    EXPECT_EQ(values[0], CString(std::string(1020, 'w') + "汉"));
}
