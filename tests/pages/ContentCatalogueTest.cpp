// The content catalogue of analysis units: its entries, its menu and the
// items an installation hides through AdvanceFile.cfg.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/MenuFlattening.h"
#include "pages/split/ContentCatalogue.h"
#include "platform/Object.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the catalogue behind the content menu by comparing built menus and looked-up entries with
// literal tables. The fixture resets the catalogue around each test, so a test calls
// BuildContentCatalogue itself, after it has put any configuration file in place. Helpers turn a
// CMenu into vectors of ids or texts that one assertion can compare. The last test does not build
// the catalogue: it assembles a menu by hand and checks the flat records FlattenMenu makes of it.
class ContentCatalogueTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetContentCatalogue();
    }
    // The catalogue is reset before the base fixture ends, the reverse of SetUp, so it goes while
    // the environment it was built in still stands.
    void TearDown() override {
        ResetContentCatalogue();
        EnvironmentFixture::TearDown();
    }
    // Every command id in the menu and its sub-menus.
    static void Ids(CMenu* menu, std::vector<int>& out) {
        // A popup is entered instead of recorded, so its own id never reaches out. The vector is
        // appended to and not cleared, which the recursion relies on; callers start with an empty
        // one.
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            if (CMenu* sub = menu->GetSubMenu(i)) Ids(sub, out);
            else out.push_back(static_cast<int>(menu->GetMenuItemID(i)));
        }
    }
    static std::vector<std::string> Texts(CMenu* menu) {
        std::vector<std::string> out;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            CString text;
            // Reading by position also covers popups, which have no command id to look up.
            // Sub-menus are not entered.
            menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            out.push_back(text.GetString());
        }
        return out;
    }
    static bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

TEST_F(ContentCatalogueTest, TheMenuListsTheContentsAndSomeEntriesAreCommandsOnly) {
    BuildContentCatalogue();
    ASSERT_NE(GetContentMenu(), nullptr);
    EXPECT_EQ(Texts(GetContentMenu()),
              (std::vector<std::string>{"行情报价表", "排名报价表", "走势图", "日线图", "大盘分析", "资讯索引", "个股资料",
                                        "成交明细表", "浏览器", "Level2", "股票信息", "港股信息", "股证信息", "期货信息",
                                        "外汇信息"}));
    std::vector<int> ids;
    Ids(GetContentMenu(), ids);
    // Both halves are needed: absence from the menu alone would also hold if the entry had never
    // been created.
    for (int hidden : {40531, 40533, 40585}) {
        EXPECT_FALSE(Has(ids, hidden)) << hidden;
        ASSERT_NE(FindContentEntry(hidden), nullptr) << hidden;
    }
    // The names cross over: kind is compared with the parameter's m_lId, and value with its
    // m_lKind.
    struct Entry {
        int id;
        const char* name;
        const char* viewClass;
        LONG kind, value;
        WORD market;
        const char* code;
    } entries[] = {
        {40531, "行情报价表", "CViewReport", 130, 0x8100, 0x1101, "000001"},
        {40592, "港股报价", "CViewReport", 130, 0x8100, 0x210B, "000001"},
        {40599, "今日涨幅排名", "CViewSortReport", 304, 1, 0x1101, "000001"},
        {40607, "今日总金额排名", "CViewSortReport", 304, 0x100, 0x1101, "000001"},
        {40535, "大盘分析", "CViewQuote", 17, 0, 0x1101, "1A0001"},
        {40586, "浏览器", "CViewInfo", 80, 28490, 0x1101, ""},
        {40541, "报价", "CViewRight", 0, 40000, 0x1101, "000001"},
        {40566, "报价", "CViewRight", 0, 40021, 0x1101, "000001"},  // the group's first item takes the popup's id
        {40581, "走势", "CViewRight", 0, 40003, 0x1101, "000001"},
    };
    for (const Entry& e : entries) {
        const ContentEntry* entry = FindContentEntry(e.id);
        ASSERT_NE(entry, nullptr) << e.id;
        EXPECT_EQ(entry->name, e.name) << e.id;
        // Page classes that are not built yet have no runtime class.
        EXPECT_EQ(entry->viewClass, CRuntimeClass::FromName(e.viewClass)) << e.id;
        // Null equals null in the check above, so a misspelt or unregistered class would pass it.
        // Each class but this one must therefore also be found.
        if (std::string(e.viewClass) != "CViewSortReport") {
            EXPECT_NE(entry->viewClass, nullptr) << e.id;
        }
        EXPECT_EQ(entry->parameter.m_lId, e.kind) << e.id;
        EXPECT_EQ(entry->parameter.m_lKind, e.value) << e.id;
        EXPECT_EQ(entry->parameter.m_code.m_wMarket, e.market) << e.id;
        EXPECT_EQ(entry->parameter.m_code.GetCode(), e.code) << e.id;
    }
    // A caption can be shorter than the name: 报价 gives only its first character here, while 日线图
    // stays whole.
    EXPECT_EQ(ContentCaption(*FindContentEntry(40541)), "报");
    EXPECT_EQ(ContentCaption(*FindContentEntry(40534)), "日线图");
    // The unit menu carries the content menu as its last item.
    ASSERT_NE(GetUnitMenu(), nullptr);
    EXPECT_EQ(Texts(GetUnitMenu()->GetSubMenu(0)).back(), "插入内容");
}

TEST_F(ContentCatalogueTest, AnInstallationHidesContentsByTheirMenuTexts) {
    testsupport::WriteFileBytes(m_setting + "AdvanceFile.cfg",
                                "[拆分功能菜单]\r\n1=浏览器\r\n2= 行情报价表 \r\n3=没有这一项\r\n");
    BuildContentCatalogue();
    const std::vector<std::string> texts = Texts(GetContentMenu());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "浏览器"), 0);
    // The first match in menu order is the quote-list popup, not the
    // hidden entry of the same name.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "行情报价表"), 0);
    // The full menu has 15 top-level items, and two of the three lines match: 15 - 2 = 13.
    EXPECT_EQ(texts.size(), 13u);
    // Hiding takes an item out of the menu only; the entry with the same text can still be found
    // by its id.
    ASSERT_NE(FindContentEntry(40531), nullptr);
    std::vector<int> ids;
    Ids(GetContentMenu(), ids);
    EXPECT_FALSE(Has(ids, 40591));
    EXPECT_TRUE(Has(ids, 40532));
}

TEST_F(ContentCatalogueTest, AFlatMenuHasPopupsBeforeTheirItemsAndCanLeaveOutGrayedOnes) {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | MF_GRAYED, 2, "灰");
    popup.AppendMenu(MF_STRING, 3, "C");
    CMenu menu;
    menu.CreatePopupMenu();
    const std::string longText(70, 'x');
    std::string wide;
    for (int i = 0; i < 35; ++i) wide += "汉";  // 70 bytes
    menu.AppendMenu(MF_STRING, 1, wide.c_str());
    menu.AppendMenu(MF_SEPARATOR);
    // With MF_POPUP the id argument carries the handle of the sub-menu.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.GetSafeHmenu()), "P");
    menu.AppendMenu(MF_STRING, 4, longText.c_str());
    struct Row {
        std::string text;
        int id, parent;
        // Lets whole vectors of rows be compared in one EXPECT_EQ.
        bool operator==(const Row&) const = default;
    };
    auto rows = [&](bool enabledOnly) {
        std::vector<PageMenuItem> records;
        EXPECT_EQ(FlattenMenu(records, &menu, 0, enabledOnly), 1);
        std::vector<Row> out;
        for (const PageMenuItem& r : records) {
            // The last byte must be zero even when the text was cut to fill the field.
            EXPECT_EQ(r.text[sizeof r.text - 1], '\0');
            out.push_back({r.text, r.id, r.parent});
        }
        return out;
    };
    // The cut respects two-byte characters: 63 bytes would hold 31 of them and half of the next,
    // so 62 are kept. Single-byte text uses all 63.
    const std::string wideCut = wide.substr(0, 62);  // 31 whole characters
    const std::string longCut(63, 'x');
    // Items in a popup carry its one-based place in the list as parent: P is the third record, so
    // 灰 and C have parent 3. Top-level items have 0, and the popup itself has -1 for both id and
    // parent.
    EXPECT_EQ(rows(false), (std::vector<Row>{{wideCut, 1, 0}, {"-", 0, 0}, {"P", -1, -1}, {"灰", 2, 3}, {"C", 3, 3},
                                             {longCut, 4, 0}}));
    EXPECT_EQ(rows(true), (std::vector<Row>{{wideCut, 1, 0}, {"-", 0, 0}, {"P", -1, -1}, {"C", 3, 3}, {longCut, 4, 0}}));
    std::vector<PageMenuItem> none;
    EXPECT_EQ(FlattenMenu(none, nullptr, 0, false), 0);
    menu.DestroyMenu();
}

}  // namespace
