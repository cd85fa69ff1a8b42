// Menu entries the main frame builds when its pop-ups open (InfoTree.ini
// additions and information menus, the service entry, the schemes, the
// window pop-up) and the market kinds the menu filter hides.
#include <algorithm>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "bars/MenuXP.h"
#include "frames/IndexStatusHost.h"
#include "frames/ExternalPrograms.h"
#include "data/MarketRegistry.h"
#include "frames/MainFrame.h"
#include "frames/MainMenus.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

struct MainFrameMenusTest : MainFrameFixture {
    CString Setting(const char* name) const { return GetDirectory(DIR_SETTING) + name; }
    void Write(const char* file, const char* section, const char* key, const char* value = "") {
        WritePrivateProfileString(section, key, value, Setting(file).GetString());
    }
    // The pop-up of the main menu with that text, brought up to date as the
    // menu bar does when it opens.
    CMenu* Open(const char* text) {
        CMenu& menu = main->GetMainMenu();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString item;
            menu.GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
            if (item != text) continue;
            CMenu* popup = menu.GetSubMenu(i);
            UpdateMenuCommands(popup, main, TRUE);
            return popup;
        }
        return nullptr;
    }
    static std::vector<std::string> Texts(CMenu* menu) {
        std::vector<std::string> texts;
        for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(menu->GetSubMenu(i) ? "<" + std::string(text.GetString()) + ">" : text.GetString());
        }
        return texts;
    }
};

}  // namespace

TEST_F(MainFrameMenusTest, InfoTreeAddsMainMenusAndBuildsTheInformationMenus) {
    Write("InfoTree.ini", "添加主菜单-资讯-公告", "A");
    Write("InfoTree.ini", "添加主菜单-资讯-公告", "B");
    Write("InfoTree.ini", "_系统信息_", "x", "1");
    Write("InfoTree.ini", "行情资讯-要闻", "X", "x");
    Write("InfoTree.ini", "行情资讯-要闻", "菜单分割条");
    Write("InfoTree.ini", "行情资讯-要闻", "空", "");
    Write("InfoTree.ini", "行情资讯-要闻", "Y", "y");
    NewChild();  // a page frame without a stock: the stock market's menu
    main->LoadMarketMenuBar(0);
    CMenu* info = Open("资讯(&I)");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Texts(info), (std::vector<std::string>{"<公告>", "请登录!用户功能限制", "", "<行情资讯>"}));
    CMenu* notices = info->GetSubMenu(0);
    EXPECT_EQ(Texts(notices), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(notices->GetMenuItemID(0), 28574u);
    CMenu* news = info->GetSubMenu(3)->GetSubMenu(0);
    EXPECT_EQ(Texts(news), (std::vector<std::string>{"X", "", "Y"}));
    // Items take the numbers the page frame finds them by: keys with a
    // value over every section ("_系统信息_"'s x is 28514), none for the
    // separator or a key without a value.
    EXPECT_EQ(news->GetMenuItemID(0), 28515u);
    EXPECT_EQ(news->GetMenuItemID(2), 28516u);
    // Built entries are left as built (not disabled for want of a handler).
    EXPECT_FALSE(notices->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MainFrameMenusTest, SchemesShowNineColoursAndTenFontsAndTheWindowPopupLosesTwoEntries) {
    for (int i = 1; i <= 11; ++i) {
        const std::string name = "方案" + std::to_string(i);
        Write("ColorTempl.cfg", name.c_str(), "1", "1;1;0;0;255");
        Write("FontTempl.cfg", name.c_str(), "1", "2;1");
    }
    WritePrivateProfileString("system", "ColorTempl.cfg", "方案2", GetMainProfilePath().GetString());
    NewChild();
    main->LoadMarketMenuBar(0);
    CMenu* tools = Open("工具(&T)");
    ASSERT_NE(tools, nullptr);
    CMenu* colours = nullptr;
    CMenu* fonts = nullptr;
    for (int i = 0; i < tools->GetMenuItemCount(); ++i) {
        CString text;
        tools->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text == "色彩方案") colours = tools->GetSubMenu(i);
        if (text == "字体风格") fonts = tools->GetSubMenu(i);
    }
    ASSERT_TRUE(colours && fonts);
    const std::vector<std::string> c = Texts(colours);
    ASSERT_EQ(c.size(), 11u);  // the placeholder, a separator and nine schemes
    EXPECT_EQ(c[1], "");
    EXPECT_EQ(c[10], "方案9");
    EXPECT_TRUE(colours->GetMenuState(3, MF_BYPOSITION) & MF_CHECKED);  // 方案2, the current one
    EXPECT_FALSE(colours->GetMenuState(2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(colours->GetMenuItemID(2), 28880u);
    EXPECT_EQ(Texts(fonts).size(), 11u);  // the placeholder and ten schemes
    EXPECT_EQ(fonts->GetMenuItemID(10), 28899u);
    // The placeholders are labels, greyed; the schemes are commands.
    for (CMenu* popup : {colours, fonts}) {
        UpdateMenuCommands(popup, main, TRUE);
        EXPECT_TRUE(popup->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
        EXPECT_FALSE(popup->GetMenuState(static_cast<UINT>(popup->GetMenuItemCount() - 1), MF_BYPOSITION) & MF_GRAYED);
    }

    // The window pop-up starts with its two arrangements (the open pages
    // and the user pages follow).
    CMenu* windows = Open("窗口(&W)");
    const std::vector<std::string> w = Texts(windows);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 2), (std::vector<std::string>{"层叠(&C)", "平铺(&T)"}));
    for (const char* gone : {"新建窗口(&N)", "排列图标(&A)"})
        EXPECT_EQ(std::find(w.begin(), w.end(), gone), w.end()) << gone;
}

TEST_F(MainFrameMenusTest, ExternalProgramsTakeTheirPlaceholder) {
    SetMainProfilePath(Setting("CorvelStar.ini").GetString());
    NewChild();
    main->LoadMarketMenuBar(0);
    auto programs = [&]() -> CMenu* {
        CMenu* tools = Open("工具(&T)");
        for (int i = 0; tools && i < tools->GetMenuItemCount(); ++i) {
            CString text;
            tools->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (text == "外部程序") {
                CMenu* popup = tools->GetSubMenu(i);
                UpdateMenuCommands(popup, main, TRUE);
                return popup;
            }
        }
        return nullptr;
    };
    CMenu* none = programs();
    ASSERT_NE(none, nullptr);
    // No programs: a greyed "无", never an empty pop-up.
    EXPECT_EQ(Texts(none), (std::vector<std::string>{"无"}));
    EXPECT_TRUE(none->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);

    // The settings page keys its lines by title; flag 0x2 keeps one out.
    const CString profile = GetMainProfilePath();
    WritePrivateProfileString("外部程序", "甲", "甲;a.exe;无;无;C:\\;48", profile.GetString());
    WritePrivateProfileString("外部程序", "乙", "乙;b.exe;无;无;;50", profile.GetString());
    WritePrivateProfileString("外部程序", "丙", "丙;c.exe", profile.GetString());
    WritePrivateProfileString("外部程序", "丁", "丁", profile.GetString());  // one field: no program
    // The same pop-up lists them the next time it opens.
    UpdateMenuCommands(none, main, TRUE);
    EXPECT_EQ(Texts(none), (std::vector<std::string>{"甲", "丙"}));
    EXPECT_FALSE(none->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    main->LoadMarketMenuBar(0);
    CMenu* listed = programs();
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(Texts(listed), (std::vector<std::string>{"甲", "丙"}));
    EXPECT_EQ(listed->GetMenuItemID(0), 28902u);
    EXPECT_EQ(listed->GetMenuItemID(1), 28904u);
    ExternalProgramEntry entry;
    EXPECT_EQ(CString("甲"), ReadExternalProgramById(28902, &entry));
    EXPECT_EQ(CString("a.exe"), entry.commandLine);
    EXPECT_EQ(48u, entry.flags);
    EXPECT_EQ(CString(), ReadExternalProgramById(28901, &entry));
    SetMainProfilePath("CorvelStar.ini");
}

TEST_F(MainFrameMenusTest, TheMarketFilterHidesTheKindsLeftOut) {
    ClearMarkets();
    const std::vector<MarketKindInfo> kinds = {
        marketfixtures::MakeKind("A股", 0x1101, 0, 1), marketfixtures::MakeKind("B股", 0x1102, 1, 1),
        marketfixtures::MakeKind("债券", 0x1103, 2, 1), marketfixtures::MakeKind("基金", 0x1104, 3, 1)};
    const auto codes = marketfixtures::NumberedCodes(0x1101, 4);
    MarketInfo* market = nullptr;
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, kinds, codes), 4, &market));
    auto visible = [&] {
        std::vector<int> shown;
        const MarketHead& head = GetMarketInfo(0x1100)->Head();
        for (int k = 0; k < head.m_nKindCount; ++k)
            if (head.m_kinds[k].m_szName[0] && head.m_kinds[k].m_nStockCount > 0) shown.push_back(head.m_kinds[k].m_wKindType);
        return shown;
    };
    EXPECT_EQ(0, FilterMarketKinds()) << "no filter file";
    // A kind's own key hides no other kind.
    Write("FilterMenu.cfg", "市场菜单", "1104", "1104");
    EXPECT_EQ(1, FilterMarketKinds());
    EXPECT_EQ(visible(), (std::vector<int>{0x1101, 0x1102, 0x1103, 0x1104}));
    // The whole market's key keeps only the listed kinds.
    Write("FilterMenu.cfg", "市场菜单", "1100", "1101,1102");
    FilterMarketKinds();
    EXPECT_EQ(visible(), (std::vector<int>{0x1101, 0x1102}));
    ClearMarkets();
}

TEST_F(MainFrameMenusTest, AltWithACharacterAsksTheMainMenuAndCtrlDoesNot) {
    struct MenuCharChild : CVqChildFrame {
        std::vector<std::pair<WPARAM, LPARAM>> asked;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_MENUCHAR) asked.emplace_back(wParam, lParam);
            return CVqChildFrame::WindowProc(message, wParam, lParam);
        }
    };
    NewChild();
    main->LoadMarketMenuBar(0);
    auto* child = new MenuCharChild;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    SimulateKeyDown(child, VK_CONTROL);
    child->SendMessage(WM_CHAR, 'a', 0);
    SimulateKeyUp(child, VK_CONTROL);
    EXPECT_TRUE(child->asked.empty());
    SimulateKeyDown(child, VK_MENU);
    child->SendMessage(WM_CHAR, 'f', 0);
    SimulateKeyUp(child, VK_MENU);
    ReleaseSimulatedKeys();
    ASSERT_EQ(child->asked.size(), 1u);
    EXPECT_EQ(LOWORD(child->asked[0].first), 'f');
    EXPECT_EQ(reinterpret_cast<HMENU>(child->asked[0].second), main->GetMainMenu().GetSafeHmenu());
}

// A page frame draws its own pop-ups: converted when they open, mnemonics
// found among the drawn items, while a plain menu's characters go on.
TEST_F(MainFrameMenusTest, APageFrameDrawsItsOwnPopUpsAndFindsTheirMnemonics) {
    auto* child = new CChildFrame;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 101, "&Open");
    popup.AppendMenu(MF_STRING, 102, "&Close");
    const LPARAM hMenu = reinterpret_cast<LPARAM>(popup.GetSafeHmenu());
    EXPECT_EQ(child->SendMessage(WM_MENUCHAR, MAKEWPARAM('c', MF_POPUP), hMenu), 0);
    child->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
    EXPECT_TRUE(MenuXP_IsOwnerDraw(&popup));
    EXPECT_EQ(child->SendMessage(WM_MENUCHAR, MAKEWPARAM('c', MF_POPUP), hMenu), 0x20001);
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 101, 0, 0, popup.GetItem(0, MF_BYPOSITION)->itemData};
    EXPECT_TRUE(child->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
    EXPECT_GT(mis.itemHeight, 0u);
    EXPECT_GT(mis.itemWidth, 42u);
    popup.DestroyMenu();
    child->DestroyWindow();
}

// 29992 in a page frame opens the status bar's ticker settings; what OK
// keeps reaches the ticker table.
TEST_F(MainFrameMenusTest, TheTickerSettingsCommandRunsTheStatusBarsDialog) {
    auto* child = new CChildFrame;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    ASSERT_NE(GetIndexStatusBar(), nullptr);
    int opened = 0;
    auto saved = IndexStatusHost::TickerSettingsDialog();
    IndexStatusHost::TickerSettingsDialog() = [&](int* seconds, int* third, int*) {
        ++opened;
        *seconds = 7;
        *third = 1;
        return true;
    };
    child->SendMessage(WM_COMMAND, CChildFrame::kCommandTickerSettings, 0);
    IndexStatusHost::TickerSettingsDialog() = saved;
    EXPECT_EQ(opened, 1);
    ASSERT_NE(GetIndexTickerTable(), nullptr);
    EXPECT_EQ(GetIndexTickerTable()->m_rotationInterval, 7000);
    EXPECT_TRUE(GetIndexTickerTable()->m_showThird);
    child->DestroyWindow();
}
