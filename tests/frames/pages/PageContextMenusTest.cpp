// The page's right-click menus: what a right click shows on report and
// chart pages, how the report grid edits the block menu, where the chosen
// command goes, and the flat export of the page menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "pages/PageViewClasses.h"
#include "pages/PageContextMenus.h"
#include "pages/split/ContentCatalogue.h"
#include "platform/Path.h"
#include "platform/ui/Menu.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::PageFixture;

// What a tracked popup showed: its items' texts (popups as "<text>") and
// the states of its items; the tracker answers with a queued command.
struct ShownMenu {
    std::vector<std::string> texts;
    std::vector<UINT> states;
    std::vector<UINT> ids;
    HWND owner = nullptr;
    int Find(const std::string& text) const {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return static_cast<int>(i);
        return -1;
    }
    bool Has(UINT id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

// A page whose report grid is described by the test.
class GridPage : public CViewCutPage {
public:
    PageMenuGrid grid;
    PageMenuGrid DescribeMenuGrid() override { return grid; }
};
class DetailPage : public CViewDetail {};
// A page whose keys go to the active page.
class ForwardingPage : public CViewCutPage {
public:
    BOOL HasKeyForwardHook() override { return TRUE; }
};

// A chart object with a menu of its own.
struct MenuObject : pagetest::FakeObject {
    int menuId = -1;
    int GetContextMenuId(UINT, int, int) override { return menuId; }
};

class PageContextMenusTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("pagecontextmenus");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Block");
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        SetPopupTracker([this](const PopupRequest& request) {
            ShownMenu shown;
            CMenu* menu = request.menu;
            for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
                CString text;
                menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                const bool popup = menu->GetSubMenu(i) != nullptr;
                shown.texts.push_back(popup ? "<" + std::string(text.GetString()) + ">" : text.GetString());
                shown.states.push_back(menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION));
                shown.ids.push_back(popup ? 0u : menu->GetMenuItemID(i));
            }
            shown.owner = request.owner ? request.owner->GetSafeHwnd() : nullptr;
            menus.push_back(shown);
            return answer;
        });
    }
    void TearDown() override {
        SetPopupTracker({});
        ClearMarkets();
        PageFixture::TearDown();
    }
    template <class Page>
    Page* StockPage(LONG kind) {
        Page* page = NewPage<Page>();
        frame->m_hCurrentPage = page->GetSafeHwnd();
        CStockParam d;
        d.Zero();
        d.m_lId = kind;
        d.m_code = marketfixtures::Code(0x1101, "600000");
        page->SetPageRequest(d);
        return page;
    }
    static void RightClick(CWnd* page) {
        page->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    }
    std::string home;
    std::vector<ShownMenu> menus;
    UINT answer = 0;
};

TEST_F(PageContextMenusTest, ARightClickOnAPageWithoutObjectsShowsTheReportMenuOfItsMarket) {
    GridPage* page = StockPage<GridPage>(105);
    page->m_nContentKind = 1;
    RightClick(page);
    ASSERT_EQ(menus.size(), 1u);
    const ShownMenu& m = menus[0];
    EXPECT_EQ(m.owner, frame->GetSafeHwnd()) << "tracked with the page's frame";
    EXPECT_EQ(m.texts[0], "技术分析");
    EXPECT_EQ(m.texts[1], "分时走势\tEnter/F5") << "Enter on a row opens the intraday page";
    EXPECT_EQ(m.texts[4], "加入到自选板块\tIns");
    EXPECT_GE(m.Find("<加入到板块>"), 0);
    // No grid: its column settings and the separator before them go, and
    // the spare separator at 9 too; the batch item gives way to the import.
    EXPECT_FALSE(m.Has(30033));
    EXPECT_EQ(m.texts.back(), "全屏显示\tALT+ENTER");
    for (size_t i = 1; i < m.texts.size(); ++i)
        EXPECT_FALSE(m.texts[i].empty() && m.texts[i - 1].empty()) << "two separators at " << i;
}

TEST_F(PageContextMenusTest, TheReportGridEditsTheBlockMenu) {
    struct Case {
        const char* name;
        PageMenuGrid grid;
        bool singleCut;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"column settings stay with a grid that offers them",
         {true, "CVqGridTable", true, -1, false, ""}, false, {"设置显示字段..."}, {}},
        {"a phase report adds its item after the separator at 9",
         {true, "CGridPhaseReport", true, -1, false, ""}, false, {"更改参数设置"}, {}},
        {"a strength report adds its day counts and its dates",
         {true, "CGridIntensityReport", true, -1, false, ""}, false, {"时间股票设置", "设定强度参数"}, {}},
        {"a user block list offers removal, export and import instead of the own-block item",
         {true, "CVqGridTable", false, 0x300, false, ""}, true,
         {"从板块中删除", "从文件导入..."}, {"加入到自选板块\tIns"}},
        {"a table page's grid is its one content: the same without a chart object",
         {true, "CVqGridTable", false, 0x300, false, ""}, false,
         {"从板块中删除", "从文件导入..."}, {"加入到自选板块\tIns"}},
        {"the export names the block, not the window's title",
         {true, "CVqGridTable", false, 0x300, false, "自选板块"}, true, {"导出自选板块"}, {}},
        {"another list only imports",
         {true, "CVqGridTable", false, 0x100, false, ""}, true, {"从文件导入..."}, {"批量加入自选...", "从板块中删除"}},
        {"trade history on its last day steps back only",
         {true, "CGridHisBuySellOrder", false, -1, false, ""}, false, {"前一日", "选择日期"}, {"后一日"}},
    };
    pagetest::FakeObject mainCut;
    for (const Case& c : cases) {
        menus.clear();
        GridPage* page = StockPage<GridPage>(105);
        page->grid = c.grid;
        page->m_pMainCut = c.singleCut ? &mainCut : nullptr;
        page->BuildBlockContextMenu(0, CPoint(5, 5));
        ASSERT_EQ(menus.size(), 1u) << c.name;
        for (const std::string& text : c.present) EXPECT_GE(menus[0].Find(text), 0) << c.name << ": " << text;
        for (const std::string& text : c.absent) EXPECT_EQ(menus[0].Find(text), -1) << c.name << ": " << text;
        const bool exports = std::any_of(menus[0].texts.begin(), menus[0].texts.end(),
                                         [](const std::string& t) { return t.rfind("导出", 0) == 0; });
        EXPECT_EQ(exports, c.grid.blockEntryKind == 0x300) << c.name;
        page->m_pMainCut = nullptr;
        page->DestroyWindow();
    }
    // The report's items follow the separator at 9; the trade history's
    // days come at 3, in reading order.
    menus.clear();
    GridPage* page = StockPage<GridPage>(105);
    page->grid = {true, "CGridPhaseReport", true, -1, false, ""};
    page->BuildBlockContextMenu(0, CPoint(5, 5));
    EXPECT_EQ(menus.at(0).Find("更改参数设置"), 10);
    menus.clear();
    page->grid = {true, "CGridIntensityReport", true, -1, false, ""};
    page->BuildBlockContextMenu(0, CPoint(5, 5));
    EXPECT_EQ(menus.at(0).Find("时间股票设置"), 10);
    EXPECT_EQ(menus.at(0).Find("设定强度参数"), 11);
    menus.clear();
    page->grid = {true, "CGridHisBuySellOrder", false, -1, true, ""};
    page->BuildBlockContextMenu(0, CPoint(5, 5));
    const std::vector<std::string> days(menus.at(0).texts.begin() + 3, menus.at(0).texts.begin() + 7);
    EXPECT_EQ(days, (std::vector<std::string>{"前一日", "后一日", "选择日期", ""}));
}

TEST_F(PageContextMenusTest, BackMenuDetailPagesAndTheOwnBlockTitle) {
    // An empty grid asks for "返回"; a technical sort report adds its three
    // items at the top, the groups parted by separators (none at the end:
    // it would show as an empty band).
    GridPage* page = StockPage<GridPage>(105);
    page->grid = {true, "CGridTechSortResult", false, -1, false, ""};
    page->BuildBlockContextMenu(31906, CPoint(5, 5));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].texts, (std::vector<std::string>{"返回(&B)", "添加分析指标", "", "更改分析指标", "",
                                                        "时间股票设置"}));
    // A detail page offers no batch popup.
    menus.clear();
    DetailPage* detail = StockPage<DetailPage>(105);
    detail->BuildBlockContextMenu(0, CPoint(5, 5));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].Find("<批量加入板块>"), -1);
    EXPECT_GE(menus[0].Find("<加入到板块>"), 0);
    // A stock of the own block reads "从自选板块删除".
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    GetEnvironment()->UpdateBlockFile("自选板块", 2, nullptr, nullptr, nullptr, FALSE);  // an empty own block
    GetEnvironment()->UpdateBlockFile("自选板块", 0, FindStock(&code, false), nullptr, nullptr, FALSE);
    menus.clear();
    page->grid = {};
    page->BuildBlockContextMenu(0, CPoint(5, 5));
    EXPECT_EQ(menus.at(0).texts[4], "从自选板块删除\tIns");
}

TEST_F(PageContextMenusTest, TheChosenCommandReachesThePage) {
    // 26258 is the first block of "加入到板块": the own block takes the stock.
    GetEnvironment()->UpdateBlockFile("自选板块", 2, nullptr, nullptr, nullptr, FALSE);
    GridPage* page = StockPage<GridPage>(105);
    answer = 26258;
    RightClick(page);
    ASSERT_EQ(menus.size(), 1u);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    EXPECT_NE(0, GetEnvironment()->LoadBlockFile(nullptr, "自选板块", TRUE, &code));
}

TEST_F(PageContextMenusTest, ChartPagesShowTheirObjectsMenu) {
    CViewCutPage* page = StockPage<CViewCutPage>(18);
    auto object = std::make_unique<MenuObject>();
    object->m_rect = CRect(0, 0, 300, 200);
    auto* cut = static_cast<MenuObject*>(page->AddObject(std::move(object)));
    page->m_pCurrentCut = cut;
    // An index page shows the index menu with its own index checked.
    page->m_nContentKind = 6;
    RightClick(page);
    ASSERT_EQ(menus.size(), 1u);
    const int lead = menus[0].Find("上证领先指标");
    ASSERT_GE(lead, 0);
    EXPECT_TRUE(menus[0].states[static_cast<size_t>(lead)] & MF_CHECKED);
    EXPECT_GE(menus[0].Find("<大盘分析>"), 0) << "every index page, kinds 16 to 34";
    // A K-line object's period menu and a Gann page without a menu show nothing.
    menus.clear();
    for (const auto& [kind, menuId] : std::vector<std::pair<int, int>>{{4, 26033}, {17, -1}, {5, -1}}) {
        page->m_nContentKind = kind;
        cut->menuId = menuId;
        RightClick(page);
    }
    EXPECT_TRUE(menus.empty());
    // A history object on a plain page: nothing either.
    cut->m_dwState |= 0x800000;
    page->m_nContentKind = 4;
    cut->menuId = 26071;
    RightClick(page);
    EXPECT_TRUE(menus.empty());
    // The object's menu is tracked; a stock (no index) keeps 个股资料.
    cut->m_dwState = 0;
    page->m_nContentKind = 5;
    RightClick(page);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(menus[0].Has(30014));
    page->m_pCurrentCut = nullptr;
}

TEST_F(PageContextMenusTest, PagesWhoseKeysGoToTheActivePageShowTheirOwnMenus) {
    ForwardingPage* page = StockPage<ForwardingPage>(105);
    auto object = std::make_unique<MenuObject>();
    object->m_rect = CRect(0, 0, 300, 200);
    auto* cut = static_cast<MenuObject*>(page->AddObject(std::move(object)));
    page->m_pCurrentCut = cut;
    // Objects without a menu of their own (intraday and daily K-line) and
    // the star field always show the right-hand panel menu.
    for (const auto& [kind, menuId] : std::vector<std::pair<int, int>>{{3, -1}, {4, -1}, {15, 26071}}) {
        page->m_nContentKind = kind;
        cut->menuId = menuId;
        RightClick(page);
    }
    ASSERT_EQ(menus.size(), 3u);
    for (const ShownMenu& m : menus) {
        EXPECT_TRUE(m.Has(40001));
        EXPECT_TRUE(m.Has(40008));
        EXPECT_LT(m.Find("<加入到板块>"), 0);
    }
    // A partner-linked page shows its linked menu whatever the object.
    menus.clear();
    page->SetHostFlag(2, FALSE);
    page->m_nContentKind = 17;
    RightClick(page);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_GE(menus[0].Find("<加入到板块>"), 0);
    // A weekly K-line without a menu still shows nothing.
    menus.clear();
    page->ClearHostFlag(2, FALSE);
    page->m_nContentKind = 5;
    cut->menuId = -1;
    RightClick(page);
    EXPECT_TRUE(menus.empty());
    page->m_pCurrentCut = nullptr;
}

TEST_F(PageContextMenusTest, NoContextMenuOpensWhileAModalDialogHoldsTheFrame) {
    GridPage* page = StockPage<GridPage>(105);
    page->m_nContentKind = 1;
    main->EnableWindow(FALSE);
    RightClick(page);
    main->EnableWindow(TRUE);
    EXPECT_TRUE(menus.empty());
    RightClick(page);
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(PageContextMenusTest, WhileDesigningALayoutTheMenuGivesWayToTheDesignCommands) {
    GridPage* page = StockPage<GridPage>(105);
    page->m_nContentKind = 1;
    GetEnvironment()->SetOptionMask(0, 0x1);
    ResetContentCatalogue();  // not catalogued yet
    const std::string profile = home + "Setting/CorvelStar.ini";
    const std::vector<std::string> design = {"<窗口操作>", "", "联动设置...", "", "退出设计版面",
                                             "版面保存", "版面另存为...", "版面设置..."};
    RightClick(page);  // no CorvelStar.ini: splitting counts as refused
    std::filesystem::create_directories(home + "Setting");
    testsupport::WriteFileBytes(profile, "[拆分许可]\r\n");
    RightClick(page);
    page->SetHostFlag(0x01000000, FALSE);  // a pane of a split page keeps its menu
    RightClick(page);
    page->ClearHostFlag(0x01000000, FALSE);
    testsupport::WriteFileBytes(profile, "[拆分许可]\r\n不许可=1\r\n");
    RightClick(page);
    // Once the split contents are catalogued, the design menu inserts them.
    testsupport::WriteFileBytes(profile, "[拆分许可]\r\n");
    ResetContentCatalogue();
    BuildContentCatalogue();
    RightClick(page);
    ResetContentCatalogue();
    GetEnvironment()->ClearOptionMask(0, 0x1);
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_NE(menus[0].texts, design);
    EXPECT_EQ(menus[1].texts, design);
    EXPECT_NE(menus[2].texts, design);
    EXPECT_NE(menus[3].texts, design);
    std::vector<std::string> withContents = design;
    withContents.insert(withContents.begin() + 1, "<插入内容>");
    EXPECT_EQ(menus[4].texts, withContents);
}

TEST_F(PageContextMenusTest, FlatExportListsPopupsAfterTheirParentItem) {
    GetEnvironment()->UpdateBlockFile("自选板块", 2, nullptr, nullptr, nullptr, FALSE);
    CViewCutPage* page = StockPage<CViewCutPage>(105);
    page->m_nContentKind = 1;
    int count = -1;
    EXPECT_EQ(page->GetContextMenuItems(nullptr, &count), nullptr);
    PageMenuRequest request;
    const PageMenuItem* items = page->GetContextMenuItems(&request, &count);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(count, page->m_menuItemCount);
    struct Row {
        std::string text;
        int id, parent;
    };
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({items[i].text, items[i].id, items[i].parent});
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[0].text, "技术分析");
    EXPECT_EQ(rows[0].parent, 0);
    EXPECT_EQ(rows[2].text, "-");
    EXPECT_EQ(rows[4].text, "加入到板块");
    EXPECT_EQ(rows[4].id, -1);
    EXPECT_EQ(rows[4].parent, -1);
    EXPECT_EQ(rows[5].text, "-");  // the user blocks' separator, inside the popup at 4
    EXPECT_EQ(rows[5].parent, 5);
    EXPECT_EQ(rows[6].text, "自选板块");
    EXPECT_EQ(rows[6].id, 26258);
    // A page with a chart object tracks the object's menu instead.
    auto object = std::make_unique<MenuObject>();
    object->menuId = 26071;
    page->m_pCurrentCut = page->AddObject(std::move(object));
    EXPECT_EQ(page->GetContextMenuItems(&request, &count), nullptr);
    EXPECT_EQ(menus.size(), 1u);
    page->m_pCurrentCut = nullptr;
}

}  // namespace
