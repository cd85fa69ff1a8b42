// The main menu's pop-ups filled as they open: the kinds of the exchanges,
// the futures classes, the open windows and the main menu's user pages.
#include "frames/FrameMenuFillers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "data/MarketRegistry.h"
#include "frames/FrameMenuCommands.h"
#include "chart/framework/PageNameMap.h"
#include "frames/VqChildFrame.h"
#include "grid/ColumnCatalogue.h"
#include "pages/PageRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// Each test starts and ends with no markets and no page names. The map is cleared before the base
// TearDown, and the page registry is released after it, so the next test builds the registry for
// its own program folder.
struct FrameMenuFillersTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        ClearMarkets();
        ClearPageNameMap();
        ReleasePageRegistry();  // the registry of this test's program folder
    }
    void TearDown() override {
        ClearMarkets();
        ClearPageNameMap();
        MainFrameFixture::TearDown();
        ReleasePageRegistry();
    }
    // A market whose kinds carry names and command ids as the code tables
    // give them.
    static void AddKinds(WORD market, const std::vector<std::pair<const char*, WORD>>& kinds, int firstId) {
        std::vector<MarketKindInfo> records;
        for (const auto& [name, type] : kinds) records.push_back(marketfixtures::MakeKind(name, type, 0, 1));
        MarketInfo* info = nullptr;
        // The section holds a single code whatever the kinds are, at market | 1, so 0x1100 gets
        // code 000001 in 0x1101. ASSERT_EQ leaves only this helper when it fails; the calling test
        // goes on.
        ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(market, 20240105, records,
                                                                         {marketfixtures::MakeCode(market | 1, "000001", "A")}),
                                           1, &info));
        // Names and command ids are written straight into the loaded header, so AddKinds has to
        // run again after each ClearMarkets.
        MarketHead& head = info->Head();
        for (size_t k = 0; k < kinds.size(); ++k) {
            marketfixtures::SetField(head.m_szCategoryNames[k], kinds[k].first);
            // Ids run on from firstId in the order of the kinds: 26637 with three kinds gives
            // 26637, 26638 and 26639.
            head.m_categoryIds[k] = firstId + static_cast<int>(k);
        }
    }
    // Reads the items by position, so separators are listed too. They come out as empty strings,
    // which is why the expected lists hold "" between groups.
    static std::vector<std::string> Texts(CMenu& menu) {
        std::vector<std::string> texts;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return texts;
    }
    // Builds by hand the update object a filler gets for one item: the menu, the item's id, its
    // position and the item count. The loop does not stop at a match, so the last item with the id
    // wins; without a match m_nIndex keeps the value its constructor gave it.
    static CCmdUI UpdateOf(CMenu& menu, UINT id) {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nID = id;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetMenuItemID(i) == id) ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(menu.GetMenuItemCount());
        return ui;
    }
};

TEST_F(FrameMenuFillersTest, TheExchangeKindsLeaveOutIndexKindsAndShanghaisFlaggedKinds) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 30048, "沪深分类");
    // With no market loaded the item itself is replaced by one placeholder, so the menu never
    // opens empty.
    CCmdUI ui = UpdateOf(menu, 30048);
    FillExchangeKindMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"无"})) << "no code tables";

    // Each exchange gets an index kind, a plain one and one with 0x40 in its low byte. Both index
    // kinds drop out, but the 0x40 kind drops out for 0x1100 only: 0x1141 is missing below while
    // 0x1241 stays.
    AddKinds(0x1100, {{"上证指数", 0x1100}, {"上证A股", 0x1101}, {"上证特别", 0x1141}}, 26637);
    AddKinds(0x1200, {{"深证指数", 0x1200}, {"深证A股", 0x1201}, {"深证特别", 0x1241}}, 26700);
    ui = UpdateOf(menu, 0);
    FillExchangeKindMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"上证A股", "", "深证A股", "深证特别"}));
    // The kind was loaded with command 26638, the second id after 26637. In this sub-menu it
    // appears as 27109, so the offset of 1 from the first kind is kept while the base changes from
    // 26637 to 27108.
    EXPECT_EQ(menu.GetMenuItemID(0), 27108u + 1) << "the kind's command moved to the sub-menu ids";
    // The filler also updates the item count in the update object, so a walk over the menu that is
    // under way covers the new items.
    EXPECT_EQ(ui.m_nIndexMax, 4u);
}

// 沪深分类 marks the kind the quote list in front shows, and only that one:
// choosing it again would change nothing.
TEST_F(FrameMenuFillersTest, TheCategoryListMarksTheKindTheQuoteListShows) {
    AddKinds(0x1100, {{"上证指数", 0x1100}, {"上证A股", 0x1101}}, 26637);
    // The appender is a reference to a program-wide hook. The installed one is kept aside and put
    // back at the end, or later tests would get the two fixed items below.
    MarketMenuAppend& append = MarketMenuItemsAppender();
    const MarketMenuAppend installed = append;
    // Adds the same two items whatever market and flags it is given, and returns how many it
    // added. Their ids match those AddKinds gave the kinds 0x1100 and 0x1101, which lets the
    // filler find the kind behind an item.
    append = [](CMenu* menu, WORD, BOOL, BOOL, BOOL) {
        menu->AppendMenu(MF_STRING, 26637, "上证指数");
        menu->AppendMenu(MF_STRING, 26638, "上证A股");
        return 2;
    };
    // 0x1101 has command 26638, so position 1 is marked. 0x1201 belongs to a market that is not
    // loaded and 0 names no kind, so both leave the menu without a mark.
    const struct {
        WORD shown;
        int marked;  // position of the marked item, -1 for none
    } cases[] = {{0x1100, 0}, {0x1101, 1}, {0x1201, -1}, {0, -1}};
    for (const auto& c : cases) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 28763, "无");
        CCmdUI ui = UpdateOf(menu, 28763);
        FillMarketCategoryMenu(&ui, 0x1000, c.shown);
        // Two items also means that the placeholder 无 is gone.
        ASSERT_EQ(menu.GetMenuItemCount(), 2) << c.shown;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ((menu.GetMenuState(static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) != 0, k == c.marked)
                << "kind " << std::hex << c.shown << " item " << k;
    }
    append = installed;
}

TEST_F(FrameMenuFillersTest, FuturesWithoutKindsSayTheServerHasNoFuturesData) {
    AddKinds(0x4000, {{"", 0x4001}}, 0);
    // The market stays loaded and only its kind count drops to 0. That differs from having no
    // futures market at all, where the placeholder 无 is shown instead of this message.
    GetMarketInfo(0x4000)->Head().m_nKindCount = 0;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 30036, "期货分类");
    CCmdUI ui = UpdateOf(menu, 30036);
    FillFuturesClassMenu(&ui);
    const std::vector<std::string> texts = Texts(menu);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "服务端不支持期货数据源");
}

// Each opening of the futures pop-up reads the classes anew: a market loaded
// again shows its own kinds, not the first load's.
TEST_F(FrameMenuFillersTest, TheFuturesClassesFollowTheMarketLoadedLast) {
    // This test goes through UpdateMenuCommands rather than calling the filler, so it also covers
    // the way from the item id 30036 to the futures filler.
    CVqChildFrame* child = NewChild();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 30036, "无");
    AddKinds(0x4000, {{"全部期货", 0x4000}, {"上海期货", 0x4001}}, 26577);
    UpdateMenuCommands(&menu, child, FALSE);
    // The kind 0x4000, which stands first in the market, moves behind the single classes and a
    // separator. Two more entries without text close the list.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"上海期货", "", "全部期货", "", ""}));
    ClearMarkets();
    AddKinds(0x4000, {{"全部期货", 0x4000}, {"大连商品", 0x4002}, {"郑州商品", 0x4003}}, 26577);
    // The same menu still holds the items of the first filling, so the old ones have to be taken
    // out before the new classes go in.
    UpdateMenuCommands(&menu, child, FALSE);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"大连商品", "郑州商品", "", "全部期货", "", ""}));
    // 大连商品 is the second kind loaded, so its id is 26577 + 1, although it now stands first in the
    // menu.
    EXPECT_EQ(menu.GetMenuItemID(0), 26578u);
    // Without futures the placeholder comes back, and the next load fills it.
    ClearMarkets();
    UpdateMenuCommands(&menu, child, FALSE);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"无"}));
    AddKinds(0x4000, {{"全部期货", 0x4000}, {"上海期货", 0x4001}}, 26577);
    UpdateMenuCommands(&menu, child, FALSE);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"上海期货", "", "全部期货", "", ""}));
}

TEST_F(FrameMenuFillersTest, TheWindowListNumbersThePagesAndSplitsACaptionAtItsDash) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 29158, "无");
    CCmdUI ui = UpdateOf(menu, 29158);
    FillWindowListMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"无"}));
    EXPECT_FALSE(ui.m_bEnabled) << "nothing open: the placeholder is no command";

    // The caption, not the registered page name, supplies the text of the entry: "a-b" becomes
    // "[a]b" after the number, and 动态显示牌 appears nowhere in the list.
    auto* frame = new CVqChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "a-b", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    // The check mark tested below goes to the active child, so the frame has to be activated
    // before the menu is filled.
    main->MDIActivate(frame);
    RegisterFrameByPageName("动态显示牌", frame);
    // A fresh update object is needed, since the first filling left the old one disabled.
    ui = UpdateOf(menu, 29158);
    FillWindowListMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"1、[a]b"}));
    // The first page takes over the placeholder's own id. That is what lets the next opening find
    // the item again by 29158 and rebuild the list from there.
    EXPECT_EQ(menu.GetMenuItemID(0), 29158u);
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED) << "the page in front";
    // Opened again, the list is built anew in place.
    ui = UpdateOf(menu, 29158);
    FillWindowListMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"1、[a]b"}));
    EXPECT_EQ(ActivateListedWindow(29158), 1);
    // Ids count up from 29158, so 29159 would be a second page. Only one is open, and the call
    // reports 0 without a window to bring to the front.
    EXPECT_EQ(ActivateListedWindow(29159), 0);
}

TEST_F(FrameMenuFillersTest, TheUserPagesListOnlyPagesShownInTheMainMenu) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 57651, "平铺");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 29115, "用户页面");
    CCmdUI ui = UpdateOf(menu, 29115);
    FillPageListMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"平铺"})) << "no pages: the placeholder and its separator go";

    // The hot key is shown behind a tab in the menu text, so "88" ends up in the item as "\t88".
    PageRecord shown;
    shown.m_strName = "我的页面";
    shown.m_strHotKey = "88";
    PageRecord hidden;
    hidden.m_strName = "隐藏页面";
    ASSERT_EQ(GetPageRegistry()->CreateUserPage(shown), 1);
    ASSERT_EQ(GetPageRegistry()->CreateUserPage(hidden), 1);
    // Writing "0" under this name keeps a page out of the main menu. No such value is written for
    // the first page here, and it is listed.
    GetPageRegistry()->WritePageValue("在主菜单里显示", "0", &hidden);
    // The filling without pages removed the separator and the placeholder, so both are appended
    // again to give the filler its starting point.
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 29115, "用户页面");
    ui = UpdateOf(menu, 29115);
    FillPageListMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"平铺", "", "1、我的页面\t88"}));
    // User pages are numbered from 29115 + 1. Unlike the window list, the first page does not take
    // the placeholder's id.
    EXPECT_EQ(menu.GetMenuItemID(2), 29116u);
    EXPECT_FALSE(menu.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED) << "the page is not open";

    // Open and in front, the page is marked: choosing it again changes nothing.
    auto* front = NewChild();
    // Links the new frame to 我的页面. Activating it alone would not tell the filler which page is
    // open in it.
    front->GetPageRecord(&shown);
    main->MDIActivate(front);
    while (menu.GetMenuItemCount() > 1) menu.DeleteMenu(1, MF_BYPOSITION);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 29115, "用户页面");
    ui = UpdateOf(menu, 29115);
    FillPageListMenu(&ui);
    ASSERT_EQ(Texts(menu), (std::vector<std::string>{"平铺", "", "1、我的页面\t88"}));
    EXPECT_TRUE(menu.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED);
}

}  // namespace

namespace {

// The window list through the menu's update walk: the first page keeps the
// check mark that says it is in front (its item took the placeholder's id).
TEST_F(FrameMenuFillersTest, TheUpdateWalkKeepsTheCheckMarkOfThePageInFront) {
    auto* first = NewChild();
    RegisterFrameByPageName("甲", first);
    auto* second = NewChild();
    RegisterFrameByPageName("乙", second);
    // Each page is brought to the front in turn, so a mark that always stuck to the first item
    // would fail in the second round.
    for (CVqChildFrame* front : {static_cast<CVqChildFrame*>(first), static_cast<CVqChildFrame*>(second)}) {
        main->MDIActivate(front);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 57651, "平铺");
        menu.AppendMenu(MF_SEPARATOR);
        // The placeholder starts out grayed. The first page takes over its id, but must not take
        // over its gray state.
        menu.AppendMenu(MF_STRING | MF_GRAYED, 29158, "无");
        UpdateMenuCommands(&menu, main, TRUE);
        // The four items are 平铺, the separator and one entry for each of the two pages.
        ASSERT_EQ(menu.GetMenuItemCount(), 4);
        UINT checked = 0;
        int marks = 0;
        for (int i = 2; i < 4; ++i) {
            const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_FALSE(state & MF_GRAYED) << i;
            if (state & MF_CHECKED) ++marks, checked = menu.GetMenuItemID(i);
        }
        ASSERT_EQ(marks, 1) << "one page is in front";
        // The marked item names the page in front: choosing it keeps it there.
        EXPECT_EQ(ActivateListedWindow(checked), 1);
        EXPECT_EQ(main->MDIGetActive(), front);
    }
}

// 40822 heads the Hong Kong index stocks; the star field's axis lists come
// from the main profile with the current column marked.
TEST_F(FrameMenuFillersTest, TheHongKongIndexItemAndTheStarFieldAxisListsFillFromTheirSources) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28769, "港股报价");
    menu.AppendMenu(MF_STRING, 40822, "港股指数");
    // An item left from an earlier filling. It has to go even when there is no index market to
    // replace it with.
    menu.AppendMenu(MF_STRING, 40831, "旧的");
    CCmdUI ui = UpdateOf(menu, 40822);
    FillHongKongIndexMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"港股报价", "港股指数"})) << "no index market";
    EXPECT_FALSE(ui.m_bEnabled);

    // One kind covers both codes of the index market; the filler then lists them by name below
    // 港股指数.
    std::vector<MarketKindInfo> kinds{marketfixtures::MakeKind("指数", 0x2300, 0, 2)};
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(0x2300, 20240105, kinds,
                                                                     {marketfixtures::MakeCode(0x2300, "HSI", "恒生指数"),
                                                                      marketfixtures::MakeCode(0x2300, "HSCEI", "国企指数")}),
                                       2));
    ui = UpdateOf(menu, 40822);
    FillHongKongIndexMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"港股报价", "港股指数", "恒生指数", "国企指数"}));
    // Index stocks are numbered from 40831, the id the old item held, so the second one gets
    // 40832.
    EXPECT_EQ(menu.GetMenuItemID(3), 40832u);
    EXPECT_EQ(ui.m_nIndexMax, 4u);

    // The profile stores columns as numbers, which the filler looks up in the catalogue, so the
    // catalogue must exist until the menu is filled. It is freed straight after, as the checks
    // below read only the menu.
    BuildColumnCatalogue();
    const CString profile = GetMainProfilePath();
    // In this section the keys other than Current are the command ids of the items, and the values
    // are column numbers. Current holds 10055, the same column as key 29191, so the second item
    // gets the mark.
    WritePrivateProfileString("星空图X", "Current", "10055", profile);
    WritePrivateProfileString("星空图X", "29190", "10050", profile);
    WritePrivateProfileString("星空图X", "29191", "10055", profile);
    WritePrivateProfileString("星空图X", "29192", "99999", profile);  // no such column
    CMenu axis;
    axis.CreatePopupMenu();
    axis.AppendMenu(MF_STRING, 29190, "X可选");
    axis.AppendMenu(MF_STRING, 29232, "参数设置...");
    ui = UpdateOf(axis, 29190);
    FillStarFieldAxisMenu(&ui);
    FreeColumnCatalogue();
    ASSERT_EQ(axis.GetMenuItemCount(), 3);
    EXPECT_EQ(axis.GetMenuItemID(0), 29190u);
    EXPECT_EQ(axis.GetMenuItemID(1), 29191u);
    // 99999 is no column, so 29192 gets no item and 参数设置 follows directly after the two axis
    // entries.
    EXPECT_EQ(axis.GetMenuItemID(2), 29232u);
    EXPECT_FALSE(axis.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(axis.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED) << "the current column";
    // The index points at the last axis item, so an update walk goes on with 参数设置 and does not
    // visit the new items again.
    EXPECT_EQ(ui.m_nIndex, 1u);
}

}  // namespace
