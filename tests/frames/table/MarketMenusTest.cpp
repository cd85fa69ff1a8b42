// The market-kind and ranking menus: which kinds and rankings become items,
// their texts, numbers and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/BlockFileNames.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "controls/NuvMenu.h"
#include "grid/table/MarketMenus.h"
#include "platform/Path.h"
#include "platform/ui/Menu.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A copy of what the tests compare in a menu item, independent of the menu's lifetime.
struct Line {
    CString text;
    UINT id;
    bool checked;
};

// Copies the items by position, since separators have no command to find them by; they count as
// lines with id 0. The size expected in a test therefore includes them.
std::vector<Line> Lines(CMenu& menu) {
    std::vector<Line> lines;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        Line line;
        menu.GetMenuString(static_cast<UINT>(i), line.text, MF_BYPOSITION);
        line.id = menu.GetMenuItemID(i);
        line.checked = (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
        lines.push_back(line);
    }
    return lines;
}

// Fills one slot in the three places a menu item is drawn from: name, command and kind record. The
// name field has 20 bytes and at most 19 are copied after clearing, so it stays terminated. The
// market's kind count is not changed; a caller using a slot beyond it raises the count itself.
void SetCategory(MarketInfo* market, int slot, const char* name, int32_t command, WORD kindType, int16_t stocks) {
    MarketHead& head = market->Head();
    std::memset(head.m_szCategoryNames[slot], 0, 20);
    std::strncpy(head.m_szCategoryNames[slot], name, 19);
    head.m_categoryIds[slot] = command;
    head.m_kinds[slot].m_wKindType = kindType;
    head.m_kinds[slot].m_nStockCount = stocks;
}

// Gives each test an empty main profile in its own home folder, from which the ranking menus are
// read, and can catch popups instead of showing them.
class MarketMenusTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        m_profile = m_home + "CorvelStar.ini";
        testsupport::WriteFileBytes(m_profile, "");
        SetMainProfilePath(m_profile.c_str());
    }
    void TearDown() override {
        // The tracker captures this fixture, so it has to be removed before the fixture is
        // destroyed. The profile path is reset as well, since it is global.
        SetPopupTracker({});
        SetMainProfilePath("");
        ReportFixture::TearDown();
    }
    // Stores a record under its key as a hex block, the form the ranking menus read. A command of
    // 0 means that this variant has no item.
    void Ranking(const char* key, int32_t column, int32_t first, int32_t second, const char* firstName,
                 const char* secondName) {
        // Zeroed first, so a name shorter than its field is followed by a NUL even though only the
        // name's own bytes are copied.
        RankingMenuRecord record{};
        record.columnId = column;
        record.firstCommand = first;
        record.secondCommand = second;
        // Fixed 32-byte fields: a name of 32 bytes fills its field without a NUL.
        std::memcpy(record.firstName, firstName, std::min(std::strlen(firstName), sizeof record.firstName));
        std::memcpy(record.secondName, secondName, std::min(std::strlen(secondName), sizeof record.secondName));
        ASSERT_TRUE(WriteProfileHexBlock("排名菜单项目", key, &record, sizeof record, m_profile.c_str()));
    }
    // Keeps the lines of the next popup and chooses nothing.
    void KeepMenus() {
        // Copies the lines while the popup request is being handled and returns 0, meaning no
        // choice. Each popup overwrites the lines of the one before.
        SetPopupTracker([this](const PopupRequest& request) {
            shown = Lines(*request.menu);
            return 0u;
        });
    }
    std::string m_profile;
    std::vector<Line> shown;
};

TEST_F(MarketMenusTest, MarketKindsNeedANameStocksAndACommand) {
    MarketInfo* shanghai = AddShanghai(3);
    SetCategory(shanghai, 0, "上证A股", 26001, 0x1101, 3);
    SetCategory(shanghai, 1, "无命令", 0, 0x1102, 3);
    SetCategory(shanghai, 2, "负命令", -5, 0x1103, 3);
    // Brings slot 3 within the kind count, so that it is left out for having no stocks and not for
    // its position.
    shanghai->Head().m_nKindCount = 4;
    SetCategory(shanghai, 3, "无股票", 26004, 0x1104, 0);
    CNuvMenu menu;
    menu.CreatePopupMenu();
    std::map<UINT, WORD> types;
    // 0x1101 is passed as the current kind, which is why its item is checked. The map receives the
    // kind for each command, so that a chosen command can be turned back into a kind.
    EXPECT_TRUE(AppendMarketKindItems(&menu, 0x1100, 0x1101, nullptr, 0, &types));
    const std::vector<Line> lines = Lines(menu);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, CString("上证A股"));
    EXPECT_EQ(lines[0].id, 26001u);
    EXPECT_TRUE(lines[0].checked);
    EXPECT_EQ(types[26001], 0x1101);
    // Excluding the single valid kind leaves nothing to add, and the function reports that with
    // false. The -1 stands for no current kind.
    std::vector<WORD> excluded{0x1101};
    CNuvMenu none;
    none.CreatePopupMenu();
    EXPECT_FALSE(AppendMarketKindItems(&none, 0x1100, -1, &excluded, 0, nullptr));
}

TEST_F(MarketMenusTest, TheAllMarketsViewListsShanghaiKindsThirtyToThirtyFiveWithoutTheStockCount) {
    MarketInfo* shanghai = AddShanghai(3);
    // Slots 29 and 36 lie just outside the range on either side and 30 and 33 inside it. They have
    // no stocks at all, which would keep an ordinary kind out of the menu.
    SetCategory(shanghai, 29, "二十九", 26029, 0x1140, 0);
    SetCategory(shanghai, 30, "所有指数", 26030, 0x1140, 0);
    SetCategory(shanghai, 33, "所有基金", 26033, 0x1144, 0);
    SetCategory(shanghai, 36, "三十六", 26036, 0x1146, 0);
    CNuvMenu menu;
    menu.CreatePopupMenu();
    ASSERT_TRUE(AppendMarketKindItems(&menu, 0x1140, 0x1144, nullptr, 0, nullptr));
    const std::vector<Line> lines = Lines(menu);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, CString("所有指数"));
    EXPECT_EQ(lines[1].text, CString("所有基金"));
    EXPECT_TRUE(lines[1].checked);
}

TEST_F(MarketMenusTest, AClassWithoutMarketsGivesTheSingleItemNone) {
    CNuvMenu menu;
    menu.CreatePopupMenu();
    // The result is 0 although the menu is not empty: the placeholder item is not counted as a
    // market.
    EXPECT_EQ(AppendMarketMenuItems(&menu, 0x5000, TRUE, TRUE, TRUE), 0);
    const std::vector<Line> lines = Lines(menu);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, CString("无"));
}

TEST_F(MarketMenusTest, TheFixedRankingsListOnlyRecordsWithACommand) {
    Ranking("一", 10057, 30001, 30002, "涨幅降序", "涨幅升序");
    // Just the second variant has a command here, so the single item of this ranking takes 30012.
    // The next record has names but no command and gives no item.
    Ranking("二", 10051, 0, 30012, "", "总手升序");
    Ranking("三", 10060, 0, 0, "量比", "量比");
    KeepMenus();
    ASSERT_TRUE(BuildRankingMenu(10, 10, m_main, nullptr, 1));
    // A page frame without an active page has no ranking menu.
    EXPECT_FALSE(BuildRankingMenu(10, 10, m_frame, nullptr, 1));
    // The refused call opened no popup, so these are still the lines of the first menu. The texts
    // come from the column and not from the names stored in the records.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, CString("涨幅排名"));
    EXPECT_EQ(shown[0].id, 30001u);
    EXPECT_EQ(shown[1].text, CString("成交量排名"));
    EXPECT_EQ(shown[1].id, 30012u);
}

TEST_F(MarketMenusTest, FreeRankingItemsAreNumberedAcrossBothVariants) {
    Ranking("一", 10057, 30001, 30002, "涨幅降序", "涨幅升序");
    Ranking("二", 10051, 0, 30012, "", "总手升序");
    KeepMenus();
    ASSERT_TRUE(BuildRankingMenu(10, 10, m_main, nullptr, 0));
    // Three ranking items, a separator and the edit item. The number counts items, not records:
    // the first record uses 1 and 2, and the second, with one variant, goes on with 3.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, CString("1、涨幅降序"));
    EXPECT_EQ(shown[1].text, CString("2、涨幅升序"));
    EXPECT_EQ(shown[2].text, CString("3、总手升序"));
    // After a separator, the item that edits the list.
    EXPECT_EQ(shown[4].text, CString("添加其他排名项目..."));
    EXPECT_EQ(shown[4].id, 27220u);
}

TEST_F(MarketMenusTest, RankingNamesAreReadWithinTheirFieldAndCutOnAWholeCharacter) {
    RankingMenuRecord record{};
    std::memset(record.firstName, 'A', sizeof record.firstName);
    // All 32 bytes are filled without a NUL, so reading must stop at the field's end; the name is
    // limited to 31 bytes.
    EXPECT_EQ(RankingName(record.firstName).GetLength(), 31);
    std::memset(record.firstName, 0, sizeof record.firstName);
    // The single leading byte shifts the two-byte characters to odd offsets: 1 + 15 * 2 = 31
    // bytes, so byte 32 is a lead byte whose second half would lie outside the field.
    std::string wide = "A";
    while (wide.size() + 2 <= 32) wide += "中";  // 31 bytes, then a lead byte ends the field
    wide += "\xD6";
    std::memcpy(record.firstName, wide.data(), 32);
    const CString cut = RankingName(record.firstName);
    EXPECT_EQ(cut.GetLength(), 31);
    EXPECT_EQ(cut.Right(2), CString("中"));
}

TEST_F(MarketMenusTest, TheBlockPartFollowsTheMarketsInANewColumnAndKeepsEveryKind) {
    MarketInfo* shanghai = AddShanghai(3);
    SetCategory(shanghai, 0, "上证A股", 26001, 0x1101, 3);
    testsupport::WriteFileBytes(path::ToNative(BlockListPath("block.def").GetString()),
                                "[行业]\r\n银行=\r\n钢铁=\r\n[地区]\r\n北京=\r\n");
    KeepMenus();
    const std::vector<WORD> markets{0x1100};
    // The caption equals a category of the block file, so just that category's two blocks follow:
    // one market kind, the break and two blocks make four lines.
    ShowMarketMenu(0x200, 0, 0, m_frame, &markets, nullptr, "行业");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, CString("上证A股"));
    EXPECT_EQ(shown[1].id, 0u);  // the column break
    EXPECT_EQ(shown[2].text, CString("银行"));
    EXPECT_EQ(shown[2].id, 26265u);
    EXPECT_EQ(shown[3].text, CString("钢铁"));
    // A caption that names no category lists every category.
    ShowMarketMenu(0x200, 0, 0, m_frame, nullptr, nullptr, "板块");
    // Here the categories themselves are looked up by text, wherever they stand, so the check does
    // not depend on the order or on other items.
    std::vector<CString> texts;
    for (const Line& line : shown) texts.push_back(line.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString("行业")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString("地区")), texts.end());
    // Other modes have no block part.
    ShowMarketMenu(0, 0, 0, m_frame, &markets, nullptr, "行业");
    ASSERT_EQ(shown.size(), 1u);
}

}  // namespace
