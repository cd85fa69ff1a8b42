// The owner-drawn menus: converting a pop-up keeps its texts and packs the
// sizes into the items, measuring unpacks them, drawing paints the flat
// look, and typed mnemonics find their item.
#include "bars/MenuXP.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/DrawingHelpers.h"
#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

class MenuXPTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(sub.CreatePopupMenu());
        sub.AppendMenu(MF_STRING, 501, "上海");
        menu.AppendMenu(MF_STRING, 101, "&Open\tCtrl+O");
        menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
        menu.AppendMenu(MF_STRING | MF_CHECKED, 102, "Save && &Exit");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "服务器");
        menu.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED | MF_DEFAULT, 103, "关闭");
    }
    // The metrics of the menu font, as the module computes them.
    static void FontMetrics(int& item, int& separator) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT)));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        item = std::max(static_cast<int>(tm.tmHeight) + 2, 16) + 4;
        separator = static_cast<int>(tm.tmHeight) / 2 + 2;
    }
    CMenu menu;
    CMenu sub;
};

TEST_F(MenuXPTest, ConvertingKeepsTheTextsAndPacksTheSizes) {
    MenuXP_UpdateMenus(nullptr, &menu, false);
    EXPECT_FALSE(MenuXP_IsOwnerDraw(&menu)) << "not enabled: nothing";
    MenuXP_UpdateMenus(nullptr, &menu, true);
    ASSERT_TRUE(MenuXP_IsOwnerDraw(&menu));
    MenuXPItemInfo info;
    ASSERT_TRUE(MenuXPItem(menu, 0, true, &info));
    EXPECT_EQ(info.label, "&Open");
    EXPECT_EQ(info.shortcut, "Ctrl+O");
    ASSERT_TRUE(MenuXPItem(menu, 3, true, &info));
    EXPECT_EQ(info.label, "服务器") << "an item with a sub-menu keeps its text by the sub-menu";
    ASSERT_TRUE(MenuXPItem(menu, 4, true, &info));
    EXPECT_TRUE(info.IsDisabled());
    EXPECT_TRUE(info.IsDefault());
    // The id an owner-drawn item reports finds it too, a sub-menu's by handle.
    const HMENU subMenu = menu.GetSubMenu(3)->GetSafeHmenu();
    ASSERT_TRUE(MenuXPItem(menu, static_cast<UINT>(reinterpret_cast<uintptr_t>(subMenu)), false, &info));
    EXPECT_EQ(info.label, "服务器");
    EXPECT_EQ(MenuXP_CommandText(101), "&Open\tCtrl+O");

    int itemHeight = 0, separatorHeight = 0;
    FontMetrics(itemHeight, separatorHeight);
    const ULONG_PTR first = menu.GetItem(0, MF_BYPOSITION)->itemData;
    EXPECT_EQ(static_cast<int>(first & 0xFF), itemHeight);
    EXPECT_GT(first >> 16, 0u) << "the widest label";
    EXPECT_GT((first >> 8) & 0xFF, 0u) << "the widest shortcut";
    EXPECT_EQ(menu.GetItem(2, MF_BYPOSITION)->itemData, first) << "every item carries the menu's widths";
    EXPECT_EQ(menu.GetItem(1, MF_BYPOSITION)->itemData, static_cast<ULONG_PTR>(separatorHeight));

    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 101, 0, 0, (20u | (30u << 8) | (100u << 16))};
    MenuXP_OnMeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 20u);
    EXPECT_EQ(mis.itemWidth, 196u) << "label, shortcut, margins and the gap between the columns";
}

TEST_F(MenuXPTest, AShortcutColumnWiderThan255PixelsKeepsItsWidth) {
    CMenu wide;
    ASSERT_TRUE(wide.CreatePopupMenu());
    const CString shortcut = "Ctrl+Shift+Alt+F12 Ctrl+Shift+Alt+F11 Ctrl+Shift+Alt+F10";
    wide.AppendMenu(MF_STRING, 201, "A\t" + shortcut);
    MenuXP_UpdateMenus(nullptr, &wide, true);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT)));
    const int shortcutWidth = dc.GetTextExtent(shortcut).cx;
    ASSERT_GT(shortcutWidth, 255) << "the case needs a shortcut wider than a byte";
    const int labelWidth = dc.GetTextExtent("A").cx;
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 201, 0, 0, wide.GetItem(0, MF_BYPOSITION)->itemData};
    MenuXP_OnMeasureItem(&mis);
    // Label, gap, shortcut and margins: nothing of the shortcut is lost.
    EXPECT_GE(static_cast<int>(mis.itemWidth), labelWidth + shortcutWidth + 24);
}

TEST_F(MenuXPTest, DrawingPaintsTheColumnOrTheFramedHighlight) {
    MenuXP_UpdateMenus(nullptr, &menu, true);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(200, 24, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, 101, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.GetSafeHmenu()),
                       dc.GetSafeHdc(), RECT{0, 0, 200, 24}, menu.GetItem(0, MF_BYPOSITION)->itemData};
    ASSERT_TRUE(MenuXP_OnDrawItem(&dis, nullptr));
    EXPECT_EQ(dc.GetPixel(5, 12), AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 20, 0));
    EXPECT_EQ(dc.GetPixel(190, 2), AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 75, 0));
    dis.itemState = ODS_SELECTED;
    ASSERT_TRUE(MenuXP_OnDrawItem(&dis, nullptr));
    EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(190, 2), AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 70, -57));
    // Not a menu item, or a menu that is gone: the window's own drawing.
    dis.CtlType = ODT_MENU + 1;
    EXPECT_FALSE(MenuXP_OnDrawItem(&dis, nullptr));
    dis.CtlType = ODT_MENU;
    dis.hwndItem = nullptr;
    EXPECT_FALSE(MenuXP_OnDrawItem(&dis, nullptr));
}

// Rendered as the trader sees it: the shortcut column stands apart from the
// widest label, and an item that opens a sub-menu shows its arrow.
TEST_F(MenuXPTest, ShortcutsStandApartAndSubMenusShowTheirArrow) {
    CMenuXP popup;
    CMenu inner;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(inner.CreatePopupMenu());
    inner.AppendMenu(MF_STRING, 601, "自选板块");
    popup.AppendMenu(MF_STRING, 29998, "加入到板块...\tCtrl+Z");
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(inner.Detach()), "常用指标");
    MenuXP_UpdateMenus(nullptr, &popup, true);
    const ImageData image = RenderPopupMenuToImage(&popup);
    ASSERT_FALSE(image.IsNull());
    int itemHeight = 0, separatorHeight = 0;
    FontMetrics(itemHeight, separatorHeight);
    auto dark = [&](int x, int top) {
        for (int y = top + 3; y < top + itemHeight - 3 && y < image.height; ++y) {
            const COLORREF c = image.ColorAt(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) return true;
        }
        return false;
    };
    // Row 0: the longest blank run between the label's first and the
    // shortcut's last written column.
    int first = -1, last = -1;
    for (int x = 24; x < image.width; ++x)
        if (dark(x, 0)) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GT(last, first);
    int run = 0, longest = 0;
    for (int x = first; x <= last; ++x) {
        run = dark(x, 0) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 16) << "label and shortcut run into each other";
    // Row 1: something is drawn in the last columns (the arrow).
    bool arrow = false;
    for (int x = image.width - 14; x < image.width - 2; ++x) arrow = arrow || dark(x, itemHeight);
    EXPECT_TRUE(arrow);
}

TEST_F(MenuXPTest, TypedCharactersFindTheirMnemonic) {
    EXPECT_FALSE(MenuXP_IsOwnerDraw(&menu));
    MenuXP_UpdateMenus(nullptr, &menu, true);
    const struct {
        UINT character;
        UINT flags;
        LRESULT result;
    } cases[] = {
        {'o', 0, 0x20000},            // "&Open"
        {'E', MF_POPUP, 0x20002},     // "Save && &Exit": the escaped "&&" is no mnemonic
        {'s', 0, 0},                  // no "&S"
        {'o', MF_POPUP | 0x2000, 0},  // the system menu
        {'o', MF_CHECKED, 0},         // other flags without MF_POPUP
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuXP_OnMenuChar(&menu, c.character, c.flags), c.result) << static_cast<char>(c.character);
}

// A window's menu messages: the pop-up is converted after the window's own
// handling, mnemonics are looked up only in owner-drawn menus, anything the
// module cannot draw is left to the window.
TEST_F(MenuXPTest, AWindowsMenuMessagesGoThroughTheModule) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EnableMenuXP(&window, TRUE);
    int baseCalls = 0;
    bool convertedBeforeBase = false;
    auto base = [&] {
        ++baseCalls;
        convertedBeforeBase = MenuXP_IsOwnerDraw(&menu);
        return LRESULT(77);
    };
    const WPARAM menuCharE = MAKEWPARAM('e', MF_POPUP);
    const LPARAM hMenu = reinterpret_cast<LPARAM>(menu.GetSafeHmenu());
    LRESULT result = 0;
    // A plain menu's character is the window's business.
    ASSERT_TRUE(MenuXP_WindowMessage(&window, WM_MENUCHAR, menuCharE, hMenu, base, &result));
    EXPECT_EQ(result, 77);
    ASSERT_TRUE(MenuXP_WindowMessage(&window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.GetSafeHmenu()), 0,
                                     base, &result));
    EXPECT_EQ(result, 77);
    EXPECT_FALSE(convertedBeforeBase);
    EXPECT_TRUE(MenuXP_IsOwnerDraw(&menu));
    baseCalls = 0;
    ASSERT_TRUE(MenuXP_WindowMessage(&window, WM_MENUCHAR, menuCharE, hMenu, base, &result));
    EXPECT_EQ(result, 0x20002);
    // A control's measure request and a drawing of no menu go to the window.
    MEASUREITEMSTRUCT list{ODT_LISTBOX, 1, 0, 0, 0, 0};
    EXPECT_FALSE(MenuXP_WindowMessage(&window, WM_MEASUREITEM, 1, reinterpret_cast<LPARAM>(&list), base, &result));
    DRAWITEMSTRUCT button{};
    button.CtlType = ODT_BUTTON;
    ASSERT_TRUE(MenuXP_WindowMessage(&window, WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&button), base, &result));
    EXPECT_EQ(result, 77);
    EXPECT_EQ(baseCalls, 1);
    EXPECT_FALSE(MenuXP_WindowMessage(&window, WM_PAINT, 0, 0, base, &result));
    // A window without the look keeps its pop-ups as they are.
    EnableMenuXP(&window, FALSE);
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "&A");
    MenuXP_WindowMessage(&window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(plain.GetSafeHmenu()), 0, base, &result);
    EXPECT_FALSE(MenuXP_IsOwnerDraw(&plain));
    plain.DestroyMenu();
    window.DestroyWindow();
}

// Copying a menu: commands, separators and sub-menus in order with their
// texts, the created sub-menus kept in the owner list; reset -1 empties the
// list first, another value adds to it.
TEST_F(MenuXPTest, CollectingCopiesItemsAndKeepsTheSubMenus) {
    CMenu inner;
    inner.CreatePopupMenu();
    inner.AppendMenu(MF_STRING, 601, "深圳");
    CMenu* server = menu.GetSubMenu(3);
    ASSERT_NE(server, nullptr);
    server->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(inner.Detach()), "更多");
    std::vector<std::unique_ptr<CMenu>> owned;
    owned.push_back(std::make_unique<CMenu>());  // left from an earlier copy
    CMenu copy;
    copy.CreatePopupMenu();
    ASSERT_EQ(CollectMenuItems(owned, &copy, &menu, -1), 1);
    ASSERT_EQ(copy.GetMenuItemCount(), 5);
    const struct {
        UINT id;
        const char* text;
    } expected[] = {{101, "&Open\tCtrl+O"}, {0, ""}, {102, "Save && &Exit"}, {0xFFFFFFFFu, "服务器"}, {103, "关闭"}};
    for (int i = 0; i < 5; ++i) {
        CString text;
        copy.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_EQ(copy.GetMenuItemID(i), expected[i].id) << i;
        EXPECT_STREQ(text.GetString(), expected[i].text) << i;
    }
    // The state flags are not copied: the copy is a fresh menu of commands.
    EXPECT_EQ(copy.GetMenuState(102, MF_BYCOMMAND) & MF_CHECKED, 0u);
    CMenu* copiedServer = copy.GetSubMenu(3);
    ASSERT_NE(copiedServer, nullptr);
    EXPECT_NE(copiedServer->GetSafeHmenu(), server->GetSafeHmenu());
    ASSERT_EQ(copiedServer->GetMenuItemCount(), 2);
    EXPECT_EQ(copiedServer->GetMenuItemID(0), 501u);
    ASSERT_NE(copiedServer->GetSubMenu(1), nullptr);
    EXPECT_EQ(copiedServer->GetSubMenu(1)->GetMenuItemID(0), 601u);
    ASSERT_EQ(owned.size(), 2u);  // the earlier entry went; the two sub-menus
    EXPECT_EQ(owned[0]->GetSafeHmenu(), copiedServer->GetSafeHmenu());
    // Appending again keeps the list.
    ASSERT_EQ(CollectMenuItems(owned, &copy, server, 1), 1);
    EXPECT_EQ(copy.GetMenuItemCount(), 7);
    EXPECT_EQ(owned.size(), 3u);
    // A missing menu: nothing happens.
    CMenu none;
    EXPECT_EQ(CollectMenuItems(owned, &copy, &none, -1), 0);
    EXPECT_EQ(CollectMenuItems(owned, nullptr, &menu, -1), 0);
    EXPECT_EQ(owned.size(), 3u);
    copy.DestroyMenu();
}

}  // namespace

// The pop-up is as tall as its items: the last one is not cut at the
// bottom, whatever mix of items, separators and sub-menus it holds.
TEST_F(MenuXPTest, ThePopupHoldsItsLastItemWhole) {
    CMenuXP popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    CMenu ranks, kinds;
    ASSERT_TRUE(ranks.CreatePopupMenu());
    ASSERT_TRUE(kinds.CreatePopupMenu());
    ranks.AppendMenu(MF_STRING, 29913, "区间分析-涨跌幅度");
    kinds.AppendMenu(MF_STRING, 28763, "无");
    popup.AppendMenu(MF_STRING, 28768, "沪深报价");
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(ranks.Detach()), "沪深排名");
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(kinds.Detach()), "沪深分类");
    popup.AppendMenu(MF_SEPARATOR, 0, nullptr);
    popup.AppendMenu(MF_STRING | MF_GRAYED, 28791, "板块热点追踪");
    popup.AppendMenu(MF_STRING | MF_GRAYED, 28762, "新建页面");
    MenuXP_UpdateMenus(nullptr, &popup, true);
    const ImageData image = RenderPopupMenuToImage(&popup);
    ASSERT_FALSE(image.IsNull());
    int itemHeight = 0, separatorHeight = 0;
    FontMetrics(itemHeight, separatorHeight);
    EXPECT_GE(image.height, 5 * itemHeight + separatorHeight);
}
