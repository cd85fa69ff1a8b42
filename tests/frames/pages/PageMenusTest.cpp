// The page's context menu: the add-to-block popup of the user's blocks, the
// categories of a block definition file, the own-block item, and the block
// and market list commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "controls/NuvMenu.h"
#include "data/MarketCategories.h"
#include "bars/PageBlockMenus.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/TableWindowOps.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::PageFramesFixture;

// Builds a page's context menu and sends block command ids to the page, against a scratch program
// folder and one market holding 600000. `page` carries the K-line description and takes the
// commands; `report`, in a frame of its own, is where most of the resulting descriptions are read
// back. A test writes the block lists it needs first, then builds a menu or sends a command,
// because the answers depend on those files and on the global market table. Hooks replaced in a
// test are put back at its end, and popups collected by a menu builder are deleted by the test.
class PageMenusTest : public PageFramesFixture<> {
protected:
    void SetUp() override {
        PageFramesFixture::SetUp();
        home = testsupport::MakeScratchDir("pagemenus");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Block");
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        page = NewPage();
        frame->m_hCurrentPage = page->GetSafeHwnd();
        CStockParam d;
        // Only the kind and the stock are filled in below, so the remaining fields have to start
        // from zero.
        d.Zero();
        d.m_lId = 105;
        d.m_code = marketfixtures::Code(0x1101, "600000");
        page->SetPageRequest(d);
        // List commands look for a page of this template, so it must be open before the first
        // command is sent.
        report = PageInNewFrame(26201);
    }
    void TearDown() override {
        ClearMarkets();
        PageFramesFixture::TearDown();
    }
    // The text is written as it stands, so callers supply the section headers and the \r\n line
    // ends themselves.
    void WriteList(const char* file, const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(BlockListPath(file).GetString()), text);
    }
    // Reads by position, so a separator also gives an entry and the index in the result equals the
    // menu position. Index 1 is therefore the first block after a leading separator.
    static std::vector<std::string> Texts(CMenu* menu) {
        std::vector<std::string> texts;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return texts;
    }
    std::string home;
    CViewCutPage* page = nullptr;
    CViewCutPage* report = nullptr;
};

TEST_F(PageMenusTest, AddToBlockListsTheOwnBlockAndNineteenUserBlocks) {
    std::string section = "[自定义板块]\r\n";
    // 25 user blocks are more than the popup takes. The own block and 用户1 to 用户19 fill the 20 ids
    // 26258 to 26277; 用户20 and later are left out.
    for (int i = 1; i <= 25; ++i) section += "用户" + std::to_string(i) + "=\r\n";
    WriteList(kUserBlockList, section);
    CNuvMenu menu;
    std::vector<CMenu*> popups;
    ASSERT_TRUE(page->BuildPageContextMenu(menu, popups));
    CMenu* popup = menu.GetSubMenu(0);
    const int at = FindMenuItemByText(popup, "加入到板块", TRUE, FALSE);
    ASSERT_GE(at, 0);
    CMenu* blocks = popup->GetSubMenu(at);
    ASSERT_EQ(21, blocks->GetMenuItemCount());  // the separator and 20 blocks
    EXPECT_EQ(26258u, blocks->GetMenuItemID(1));
    EXPECT_EQ(26277u, blocks->GetMenuItemID(20));
    EXPECT_EQ("自选板块", Texts(blocks)[1]);
    EXPECT_EQ("用户19", Texts(blocks)[20]);
    // With TRUE as third argument the whole text must match, so the bare "加入" finds nothing; with
    // FALSE a partial match is enough.
    EXPECT_EQ(-1, FindMenuItemByText(popup, "加入", TRUE, FALSE));
    EXPECT_GE(FindMenuItemByText(popup, "加入", FALSE, FALSE), 0);
    for (CMenu* p : popups) delete p;
}

TEST_F(PageMenusTest, CategoriesBreakEveryTwentyItemsAndEmptyOnesAreGrayed) {
    std::string text = "[行业]\r\n";
    for (int i = 1; i <= 45; ++i) text += "行业" + std::to_string(i) + "=\r\n";
    // The user's own section gets no submenu here and uses up no id: 行业45 has offset 44 and 北京 has
    // 45, although 甲 stands between them in the file.
    text += "[自定义板块]\r\n甲=\r\n[空类]\r\n[地区]\r\n北京=\r\n";
    WriteList(kSystemBlockList, text);
    CMenu menu;
    menu.CreatePopupMenu();
    std::vector<CMenu*> popups;
    // "北京" is the block to be shown checked, and the 1 selects the alternative ids, which start at
    // 27497 instead of 26265.
    BuildBlockMenu(&menu, 26265, &popups, "北京", 1, "", "block.def");
    ASSERT_EQ(4, menu.GetMenuItemCount());  // separator, 行业, 空类, 地区
    CMenu* industry = menu.GetSubMenu(1);
    ASSERT_EQ(45, industry->GetMenuItemCount());
    // A new column starts at positions 20 and 40, but not at 0. The neighbours 19, 21, 39 and 41
    // catch a break that is off by one.
    for (int i : {0, 19, 21, 39, 41})
        EXPECT_FALSE(industry->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) << i;
    for (int i : {20, 40}) EXPECT_TRUE(industry->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK);
    EXPECT_EQ(27497u, industry->GetMenuItemID(0));  // the alternative ids
    EXPECT_TRUE(menu.GetMenuState(2, MF_BYPOSITION) & MF_GRAYED);
    CMenu* region = menu.GetSubMenu(3);
    EXPECT_EQ(27497u + 45, region->GetMenuItemID(0));
    EXPECT_TRUE(region->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    for (CMenu* p : popups) delete p;

    // The ids map back to the blocks, counted across the categories.
    EXPECT_EQ("行业45", std::string(BlockNameOfCommand(26265 + 44, 242).GetString()));
    EXPECT_EQ("北京", std::string(BlockNameOfCommand(26265 + 45, 242).GetString()));
    // The file has 45 + 1 listed blocks, offsets 0 to 45, so offset 46 is the first one past the
    // end and gives an empty name.
    EXPECT_TRUE(BlockNameOfCommand(26265 + 46, 242).IsEmpty());

    // One category given: its ids follow the whole file's numbering.
    CMenu one;
    one.CreatePopupMenu();
    // With one category named, its blocks go straight into the given menu after a separator, so no
    // popup list is passed. The 0 selects the ordinary ids: 北京 gets 26265 + 45 = 26310.
    BuildBlockMenu(&one, 26265, nullptr, nullptr, 0, "地区", "block.def");
    ASSERT_EQ(2, one.GetMenuItemCount());
    EXPECT_EQ(26265u + 45, one.GetMenuItemID(1));
}

TEST_F(PageMenusTest, InsertTogglesTheStockInTheOwnBlockAndTheItemFollows) {
    CNuvMenu menu;
    std::vector<CMenu*> popups;
    ASSERT_TRUE(page->BuildPageContextMenu(menu, popups));
    CString text;
    menu.GetSubMenu(0)->GetMenuString(29997, text, MF_BYCOMMAND);
    EXPECT_EQ("加入到自选板块\tIns", std::string(text.GetString()));
    for (CMenu* p : popups) delete p;

    GetEnvironment()->UpdateBlockFile("自选板块", 2, nullptr, nullptr, nullptr, FALSE);  // an empty own block
    // Insert reaches the frame as command 29997, the id the menu item also carries, and a frame
    // routes commands to its active view. The page must be that view to receive it.
    frame->SetActiveView(page);
    page->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    // Given a stock, a nonzero answer is taken to mean that the block contains it.
    EXPECT_NE(0, GetEnvironment()->LoadBlockFile(nullptr, "自选板块", TRUE, &code));
    CNuvMenu again;
    // The pointers left from the first menu are already deleted; keeping them would delete them
    // twice at the end.
    popups.clear();
    ASSERT_TRUE(page->BuildPageContextMenu(again, popups));
    again.GetSubMenu(0)->GetMenuString(29997, text, MF_BYCOMMAND);
    EXPECT_EQ("从自选板块删除\tIns", std::string(text.GetString()));
    for (CMenu* p : popups) delete p;
}

TEST_F(PageMenusTest, ListCommandsShowTheirDescriptionInTheReportPage) {
    EXPECT_EQ(1, page->OnBlockCommand(26212));
    EXPECT_EQ(130, report->GetPageRequest().m_lId);
    EXPECT_EQ(0x8100, report->GetPageRequest().m_lKind);
    EXPECT_EQ(0x1201, report->GetPageRequest().m_code.m_wMarket);
    EXPECT_EQ(1, page->OnBlockCommand(26230));
    EXPECT_EQ(131, report->GetPageRequest().m_lId);
    EXPECT_EQ(0x8B00, report->GetPageRequest().m_lKind);
    EXPECT_EQ(1, page->OnBlockCommand(26237));  // the own block
    EXPECT_EQ(0x8300, report->GetPageRequest().m_lKind);
    EXPECT_EQ("自选板块", std::string(report->GetPageRequest().GetName32().GetString()));
    // A command the page does not carry out comes back as its own id, while 1 means it was done.
    EXPECT_EQ(27281, page->OnBlockCommand(27281));
    EXPECT_EQ(26256, page->OnBlockCommand(26256));  // no such user block

    struct KindMenu {
        LONG kind;
        int menu;
    };
    for (const KindMenu& k : std::vector<KindMenu>{{36, 30863}, {105, 30863}, {96, 30864}, {115, 30864},
                                                   {130, 30862}, {272, 30862}, {133, -1}, {80, -1}}) {
        // Works on a copy and changes the kind alone, so the menu id can only differ because of
        // the kind. Kinds without a menu, such as 133 and 80, answer -1.
        CStockParam d = page->GetPageRequest();
        d.m_lId = k.kind;
        page->SetPageRequest(d);
        EXPECT_EQ(k.menu, page->GetPageMenuId()) << k.kind;
    }
}

TEST_F(PageMenusTest, ANamedBlockShowsTheSingleMarketOfItsReportTab) {
    WriteList(kUserBlockList, "[自定义板块]\r\n科技=\r\n");
    std::vector<std::string> asked;
    // Keys are tab set and block name. The third field of a definition holds its markets in hex,
    // separated by commas; only a single market there replaces the one to be shown.
    const std::map<std::string, CString> tabs = {{"1000|科技", "82;8300;1201;列"},
                                                 {"1000|自选板块", "82;8300;1101,1201"},
                                                 {"板块版面|自选板块", "82;8300;1202;"}};
    // Starts from the current operations so that just this one hook changes. The lambda refers to
    // locals of the test, so the previous operations must be back before the test returns.
    TableWindowOps ops = GetTableWindowOps();
    ops.reportTabDefinition = [&](const char* set, const char* name) {
        const std::string key = std::string(set) + "|" + name;
        asked.push_back(key);
        const auto it = tabs.find(key);
        return it == tabs.end() ? CString() : it->second;
    };
    TableWindowOps previous = SetTableWindowOps(ops);
    EXPECT_EQ(1, page->OnBlockCommand(26238));
    EXPECT_EQ(report->GetPageRequest().m_code.m_wMarket, 0x1201);
    EXPECT_EQ(std::string(report->GetPageRequest().GetName32().GetString()), "科技");
    // The own block's tab lists two markets: the market stays.
    EXPECT_EQ(1, page->OnBlockCommand(26237));
    // 0x1101 is the market of the page's own stock, not the 0x1201 that the report page showed
    // after the command before.
    EXPECT_EQ(report->GetPageRequest().m_code.m_wMarket, 0x1101);
    // A layout has a tab set of its own; a block without a tab takes "自选板块"'s.
    PageRecord layout;
    layout.m_strName = "板块版面";
    // This call hands the named layout to the report's frame. From here on tabs are looked up
    // under "板块版面" instead of "1000": 科技 has none there, so 自选板块 is asked next and gives 0x1202.
    static_cast<CVqChildFrame*>(report->GetParentFrame())->GetPageRecord(&layout);
    EXPECT_EQ(1, page->OnBlockCommand(26238));
    EXPECT_EQ(report->GetPageRequest().m_code.m_wMarket, 0x1202);
    EXPECT_EQ(asked, (std::vector<std::string>{"1000|科技", "1000|自选板块", "板块版面|科技", "板块版面|自选板块"}));
    SetTableWindowOps(std::move(previous));
}

TEST_F(PageMenusTest, SpecialClassCategoryAndTableCommands) {
    // "@股票特别分类@" names its blocks by position; a known block lists as
    // a user block (0x8300), any other name as a system one (0x8200).
    WriteList(kUserBlockList, "[自定义板块]\r\n热门=\r\n[@股票特别分类@]\r\n热门=\r\n次新=\r\n");
    EXPECT_EQ(1, page->OnBlockCommand(27037));
    EXPECT_EQ(130, report->GetPageRequest().m_lId);
    EXPECT_EQ(0x8300, report->GetPageRequest().m_lKind);
    EXPECT_EQ("热门", std::string(report->GetPageRequest().GetName32().GetString()));
    EXPECT_EQ(1, page->OnBlockCommand(27038));
    EXPECT_EQ(0x8200, report->GetPageRequest().m_lKind);
    EXPECT_EQ(27039, page->OnBlockCommand(27039)) << "no third key";
    // A category id no market knows: the futures family reports -1, and so
    // does its alternative id.
    EXPECT_EQ(-1, page->OnBlockCommand(26576));
    EXPECT_EQ(-1, page->OnBlockCommand(27797));
    // The table's own commands go to the single cut, else come back.
    EXPECT_EQ(26234, page->OnBlockCommand(26234));
    // Keeps the ids it is sent and answers 5, a value that is neither 1 nor the id, so the checks
    // show that the cut's answer is passed on unchanged.
    struct TableCut : pagetest::FakeObject {
        std::vector<UINT> commands;
        int OnCommand(UINT id, LPARAM) override {
            commands.push_back(id);
            return 5;
        }
    } cut;
    page->m_pMainCut = &cut;
    EXPECT_EQ(5, page->OnBlockCommand(26234));
    EXPECT_EQ(5, page->OnBlockCommand(27250));
    EXPECT_EQ(cut.commands, (std::vector<UINT>{26234, 27250}));
    // The cut is a local object and the page outlives it, so the pointer has to be cleared before
    // the test ends.
    page->m_pMainCut = nullptr;
}

TEST_F(PageMenusTest, TheBlockManagerNamesTheTablesReportTabAfterOk) {
    // An empty member file is enough, as 甲 is accepted because its file exists, whereas 乙 has
    // none.
    testsupport::WriteFileBytes(path::ToNative(BlockListPath("甲.blk").GetString()), "");
    std::vector<int> modes;
    CString chosen;
    INT_PTR answer = IDOK;
    // Stands in for the dialog. `chosen` and `answer` are captured by reference, so each case sets
    // them before sending its command.
    const auto previous = BlockManagerAnswer::Set([&](CDlgBlockManager& dialog) {
        modes.push_back(dialog.m_nMode);
        dialog.m_strBlockName = chosen;
        return answer;
    });
    std::vector<std::string> names;
    TableWindowOps ops = GetTableWindowOps();
    const TableWindowOps before = ops;
    ops.nameReportTab = [&](CWnd*, const char* name) { names.emplace_back(name); };
    SetTableWindowOps(ops);
    CWnd table;
    ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD, CRect(0, 0, 10, 10), page, 101));
    page->m_hMainTable = table.GetSafeHwnd();
    struct Case {
        UINT command;
        const char* block;
        INT_PTR answer;
        const char* named;  // null: the tab is left alone
    };
    const LONG shownBefore = report->GetPageRequest().m_lId;
    for (const Case& c : std::vector<Case>{{26236, "甲", IDOK, "甲"},
                                           {27475, "乙", IDOK, ""},  // no member file; the alternative id
                                           {26264, "..", IDOK, ""},  // never outside the block folder
                                           {26264, "甲", IDCANCEL, nullptr}}) {
        chosen = c.block;
        answer = c.answer;
        names.clear();
        page->OnBlockCommand(c.command);
        // After OK the hook is called once, with an empty name if the block is not accepted; after
        // Cancel it is not called at all. An empty list and a list holding "" are thus different
        // results.
        EXPECT_EQ(names, c.named ? std::vector<std::string>{c.named} : std::vector<std::string>{}) << c.block;
    }
    // Cancel also counts here, since the dialog did open: 26236 and 27475 use mode 8, both 26264
    // cases mode 4.
    EXPECT_EQ(modes, (std::vector<int>{8, 8, 4, 4}));
    EXPECT_EQ(report->GetPageRequest().m_lId, shownBefore) << "nothing is shown";
    page->m_hMainTable = nullptr;
    SetTableWindowOps(before);
    BlockManagerAnswer::Set(previous);
}

TEST_F(PageMenusTest, CategoryRankingsGoToTheMultiChartPage) {
    CViewCutPage* multi = PageInNewFrame(29856);
    // The stock markets' categories count from 26637: the first is the
    // Shanghai A shares of the fixture.
    EXPECT_EQ(27108, page->OnBlockCommand(27108)) << "no market has the category yet";
    // Category ids exist only after this call. The same command 27108 came back as unhandled above
    // and now finds market 0x1101.
    AssignKindCategoryIds(0x1101);
    ASSERT_EQ(0x1101, KindTypeOfCategoryId(26637));
    EXPECT_EQ(1, page->OnBlockCommand(27108));
    EXPECT_EQ(272, multi->GetPageRequest().m_lId);
    EXPECT_EQ(0x804A, multi->GetPageRequest().m_lKind);
    EXPECT_EQ(0x1101, multi->GetPageRequest().m_code.m_wMarket);
}

TEST_F(PageMenusTest, AForeignMarketGroupsCategoryListsItsTwelveSubMarkets) {
    MarketInfo* foreign = marketfixtures::AddMarket(0x5110, {marketfixtures::MakeCode(0x5110, "DJI", "道琼斯")});
    // The kind's type must be set before the ids are assigned, because the id is later mapped back
    // to this type.
    foreign->Head().m_kinds[0].m_wKindType = 0x5110;  // the group's whole list
    AssignKindCategoryIds(0x5110);
    const int id = CategoryIdBase(0x5110);  // the foreign markets' first category
    ASSERT_EQ(0x5110, KindTypeOfCategoryId(id));
    // Any answer other than the id itself means that the command was taken.
    EXPECT_NE(id, page->OnBlockCommand(static_cast<UINT>(id)));
    const CStockParam d = report->GetPageRequest();
    EXPECT_EQ(d.m_lId, 130);
    EXPECT_EQ(d.m_code.m_wMarket, 0x5110);
    EXPECT_EQ(d.m_aMarkets[0], 0x5110);
    // The sub-market codes go up in steps of 0x10, so the twelfth entry is 0x5110 + 0xB0 = 0x51C0.
    EXPECT_EQ(d.m_aMarkets[11], 0x5110 + 11 * 0x10);
}

}  // namespace
