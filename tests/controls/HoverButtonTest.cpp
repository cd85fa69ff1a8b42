// The hover button's looks and drop-down, the check-box tree's subtrees and
// the colour arithmetic they share.
#include "controls/HoverButton.h"

#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "app/ui/IndicatorMenus.h"
#include "controls/CheckTreeCtrl.h"
#include "controls/DrawingHelpers.h"
#include "platform/SysColors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class HoverButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        // The tracker is global and may hold a lambda that refers to a test's local variable, so
        // it must be cleared before the next test.
        SetPopupTracker({});
        host.DestroyWindow();
        ResetDirectoryCachesForTesting();
    }
    // Pixels of the colour inside the button's caption band.
    static int Count(const ImageData& img, COLORREF colour) {
        // Matches exact colours over the whole image, so a blended edge pixel does not count.
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.ColorAt(x, y) == colour) ++n;
        return n;
    }
    CWnd host;
};

}  // namespace

TEST(HoverColours, EveryGreySurvivesTheRoundTripAndAdjustingMovesLightness) {
    // Each of the 256 grey levels must come back exactly, since a loss of one step would shift the
    // system greys drawn through this conversion.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(RGB(v, v, v), HLSToRGB(RGBToHLS(RGB(v, v, v)))) << v;
    // The packed value holds hue in the low byte, then lightness, then saturation, each scaled to
    // 255.
    const DWORD red = RGBToHLS(RGB(255, 0, 0));
    EXPECT_EQ(255u, red & 0xFF);  // a hue of 360 is kept, not wrapped to 0
    // Half lightness is 127.5, cut to 127.
    EXPECT_EQ(127u, (red >> 8) & 0xFF);
    EXPECT_EQ(255u, (red >> 16) & 0xFF);
    // The second argument moves lightness: 100 takes a middle grey to white, -100 takes it to
    // black and 0 leaves it alone.
    EXPECT_EQ(RGB(255, 255, 255), AdjustColorHLS(RGB(128, 128, 128), 100, 0));
    EXPECT_EQ(RGB(0, 0, 0), AdjustColorHLS(RGB(128, 128, 128), -100, 0));
    EXPECT_EQ(RGB(128, 128, 128), AdjustColorHLS(RGB(128, 128, 128), 0, 0));
}

TEST(MenuItemInfo, TabSplitsTheItemAndItsAcceleratorText) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_CHECKED, 5, "MACD\tCtrl+M");
    menu.AppendMenu(MF_SEPARATOR);
    CMenuItemInfo info;
    // Read by position: index 0 finds the item whose id is 5.
    ASSERT_TRUE(info.Read(&menu, 0, true));
    EXPECT_TRUE(info.IsChecked());
    EXPECT_EQ(5u, info.m_id);
    CString text;
    EXPECT_EQ(3, info.GetItemText(text));
    EXPECT_EQ(CString("MACD"), text);
    EXPECT_EQ(6, info.GetAccelText(text));
    EXPECT_EQ(CString("Ctrl+M"), text);
    ASSERT_TRUE(info.Read(&menu, 1, true));
    EXPECT_TRUE(info.IsSeparator());
    // A null menu makes Read fail.
    EXPECT_FALSE(info.Read(nullptr, 0, true));
}

TEST_F(HoverButtonTest, HoverLightsTheButtonAndDisabledNeverDoes) {
    CHoverButton button(0);
    ASSERT_TRUE(button.Create("均线", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 40}, &host, 100));
    button.PreSubclassWindow();
    // Worked out from the current highlight colour rather than written as a constant, so it
    // follows the system colours. Counting its pixels tells whether the button is lit.
    const COLORREF hoverBrush = AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 80, -66);
    EXPECT_EQ(0, Count(RenderWindowToImage(&button), hoverBrush));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHovering());
    // The button has 100 * 30 = 3000 px; 500 leaves ample room for caption and border.
    EXPECT_GT(Count(RenderWindowToImage(&button), hoverBrush), 500);
    // Sent by hand, as there is no real pointer to leave the button. Without it the hover state
    // would stay on.
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(button.IsHovering());
    EXPECT_EQ(0, Count(RenderWindowToImage(&button), hoverBrush));

    button.EnableWindow(FALSE);
    // The same move that lit the button above; while disabled it must change nothing.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    const ImageData disabled = RenderWindowToImage(&button);
    EXPECT_EQ(0, Count(disabled, hoverBrush));
    // The disabled caption is drawn in the system's grey text colour.
    EXPECT_GT(Count(disabled, GetSysColor(COLOR_GRAYTEXT)), 0);
    EXPECT_TRUE(RenderWindowToPng(&button, (testsupport::MakeScratchDir("hover") + "hover_button.png").c_str()));
}

TEST_F(HoverButtonTest, AnIndicatorWithoutAFormulaNameSendsNothing) {
    // Without an active page frame the drop-down does not even open; with
    // id 0 the button is a plain button.
    int shown = 0;
    // Stands in for the popup menu: counts the requests and returns 0, meaning nothing was chosen,
    // so no menu waits for input.
    SetPopupTracker([&shown](const PopupRequest&) {
        ++shown;
        return 0u;
    });
    // 28775 is the indicator class whose entries BuildTechListMenu lists in the next test; it is
    // the id that makes the first button a drop-down.
    CHoverButton indicators(28775), plain(0);
    ASSERT_TRUE(indicators.Create("趋势", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 24}, &host, 101));
    ASSERT_TRUE(plain.Create("普通", WS_CHILD | WS_VISIBLE, RECT{70, 0, 130, 24}, &host, 102));
    SimulateClick(&indicators, CPoint(5, 5));
    SimulateClick(&plain, CPoint(5, 5));
    EXPECT_EQ(0, shown);
}

TEST(IndicatorMenus, OneItemPerNamedIndicatorOfTheClass) {
    const std::string dir = testsupport::MakeScratchDir("techlist");
    SetProgramFolder(dir.c_str());
    // Written before the menu is built, which reads it. Of the three entries the one with an empty
    // value gets no item, which leaves two.
    testsupport::WriteFileBytes(dir + "Setting/TechList.ini", "[趋势指标]\r\n均线=MA\r\n空=\r\n指数平均=EXPMA\r\n");
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_NE(0, BuildTechListMenu(&menu, 28775));
    ASSERT_EQ(2, menu.GetMenuItemCount());
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    // Name and formula are joined by a tab, the same form CMenuItemInfo splits into item and
    // accelerator text.
    EXPECT_EQ(CString("均线\tMA"), text);
    EXPECT_EQ(0, BuildMarketMenu(&menu));  // no markets loaded
    // Drops the directory data loaded from the scratch folder, so later tests do not see it.
    ResetDirectoryCachesForTesting();
}

TEST_F(HoverButtonTest, CheckingAnItemChecksItsSubtreeByMouseAndBySpace) {
    CCheckTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES,
                            RECT{0, 0, 250, 180}, &host, 103));
    // Three levels under one root and a second root beside it, to show that a check goes down the
    // whole subtree but not across.
    const HTREEITEM top = tree.InsertItem("全部");
    const HTREEITEM mid = tree.InsertItem("沪市", top);
    const HTREEITEM leaf = tree.InsertItem("A股", mid);
    const HTREEITEM other = tree.InsertItem("其他");
    tree.Expand(top, TVE_EXPAND);
    tree.Expand(mid, TVE_EXPAND);
    CRect label;
    tree.GetItemRect(top, &label, TRUE);
    // With TRUE the rectangle spans the label alone; 8 px to its left lies the check box.
    SimulateClick(&tree, CPoint(label.left - 8, label.CenterPoint().y));
    EXPECT_TRUE(tree.GetCheck(top));
    EXPECT_TRUE(tree.GetCheck(mid));
    EXPECT_TRUE(tree.GetCheck(leaf));  // once: the tree's own flip was held back
    EXPECT_FALSE(tree.GetCheck(other));
    tree.SelectItem(mid);
    tree.SendMessage(WM_KEYDOWN, VK_SPACE);
    // Space toggles the selected item, mid, and its leaf. The parent keeps its check: changes go
    // down the tree, not up.
    EXPECT_TRUE(tree.GetCheck(top));
    EXPECT_FALSE(tree.GetCheck(mid));
    EXPECT_FALSE(tree.GetCheck(leaf));
}
