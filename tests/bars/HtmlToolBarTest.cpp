// The HTML menu bar: where the menu bar goes in it, the page around the
// menu bar with the hole cut for it, the layout after a new menu, and the
// bar moving the main window like a caption.
#include "bars/HtmlToolBar.h"

#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "bars/HtmlPageDialog.h"
#include "platform/Profile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowShape.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

// The outer size is the content plus 8 wide and 4 high, so 300 by 19 gives 308 by 23. Right
// aligned in 800 that leaves 492 as the left edge. Centred it is (800 - 308) / 2 = 246, and the
// offset of 10 gives 256; vertically (21 - 23) / 2 = -1, and the offset of 2 gives 1. A menu bar
// of 908 would start at -108, so its left edge is held at 0 and it runs past the right end
// instead.
TEST(HtmlMenuBarPlacementTest, TheKeysPlaceTheMenuBarInTheBar) {
    const CRect client(0, 0, 800, 21);
    const struct {
        const char* name;
        HtmlMenuBarPlacement placement;
        CSize content;
        CRect expected;
    } cases[] = {
        {"no keys: right end, from above the bar", {}, {300, 19}, {492, -4, 800, 19}},
        {"bottom: 4 pixels above the page's bottom", {0, 0, 0, 3}, {300, 19}, {492, -2, 800, 21}},
        {"centred and offset", {10, 2, 2, 2}, {300, 19}, {256, 1, 564, 24}},
        {"left and top", {0, 0, 1, 1}, {300, 19}, {0, -4, 308, 19}},
        {"wider than the bar", {}, {900, 19}, {0, -4, 908, 19}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.placement.Place(client, c.content)) << c.name;
}

// Holds a real frame window with the bar docked in it. The bar keeps a pointer to menuBar, so
// menuBar is declared before it and outlives it.
class HtmlToolBarTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Two menus that differ in length: two top-level entries here, four in 41510. The layout
        // test swaps one for the other to make the menu bar grow.
        RegisterMenuResource(41500, {{"系统(&S)", 0, MF_POPUP, {{"处理", 41501, MF_STRING, {}}}},
                                     {"帮助", 41502, MF_STRING, {}}});
        RegisterMenuResource(41510, {{"系统(&S)", 0, MF_POPUP, {{"处理", 41501, MF_STRING, {}}}},
                                     {"行情报价(&Q)", 0, MF_POPUP, {{"分时", 41503, MF_STRING, {}}}},
                                     {"分析(&A)", 0, MF_POPUP, {{"日线", 41504, MF_STRING, {}}}},
                                     {"帮助", 41502, MF_STRING, {}}});
        ASSERT_TRUE(small.LoadMenu(41500));
        ASSERT_TRUE(large.LoadMenu(41510));
        frame = new CFrameWnd;  // deletes itself when destroyed
        ASSERT_TRUE(frame->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 300)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        // The bar's window goes before the frame it is docked in, and the frame's object is not
        // touched after its DestroyWindow(), which deletes it.
        if (bar && bar->GetSafeHwnd()) bar->DestroyWindow();
        bar.reset();
        if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
        MarketTest::TearDown();
    }
    // Writes the page under the test's home folder. Tests that want a page call this before
    // Make(), so the file is there when the bar is created.
    void Page(const std::string& html) { testsupport::WriteFileBytes(home + "Face/1/10/htmlToolbar.htm", html); }
    void Make() {
        bar = std::make_unique<CHtmlToolBar>(&menuBar);
        ASSERT_TRUE(bar->CreateHtmlBar(frame, 21));
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
        // Lays the frame out at once, so the bar has its docked size before a test measures it.
        frame->RecalcLayout();
    }
    // Gives a child's window rectangle in the bar's client coordinates. A negative top means that
    // the child starts above the bar's client area.
    CRect InBar(CWnd* child) const {
        CRect r;
        child->GetWindowRect(&r);
        bar->ScreenToClient(&r);
        return r;
    }
    CMenu small, large;
    CFrameWnd* frame = nullptr;
    CMenuBarCtrl menuBar;
    std::unique_ptr<CHtmlToolBar> bar;
};

TEST_F(HtmlToolBarTest, ThePageCoversTheBarAroundTheHoleWhereTheMenuBarShows) {
    Page("<html><body bgcolor=\"#336699\">菜单页</body></html>");
    // Written before the bar is made, so the cell width of 50 checked below comes from the file
    // and not from a default.
    WritePrivateProfileString("选项", "菜单条内单元宽度", "50", (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString());
    Make();
    EXPECT_EQ(CMenuBarCtrl::kModeHtmlBar, menuBar.GetDisplayMode());
    EXPECT_EQ(bar.get(), menuBar.GetParent());
    EXPECT_EQ(50, menuBar.GetCellSize().cx);
    menuBar.SetMenu(small);
    // The positions are read only after the pending events have run, so a layout still waiting in
    // the queue is finished first.
    ProcessPendingEvents();
    CRect client;
    bar->GetClientRect(&client);
    ASSERT_EQ(21, client.Height());
    const CRect menu = InBar(&menuBar);
    // The expected place is worked out from the measured content size, because the width of the
    // text depends on the font.
    EXPECT_EQ(bar->Placement().Place(client, menuBar.GetContentSize()), menu);
    EXPECT_EQ(client.right, menu.right);

    IHtmlPageDialog* page = bar->GetPageDialog();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(CHtmlToolBar::kPageViewMode, page->GetViewMode());
    ASSERT_NE(nullptr, page->GetHtmlView());
    EXPECT_NE(-1, page->GetHtmlView()->GetPlainText().Find("菜单页"));
    EXPECT_TRUE(page->GetWindow()->IsWindowVisible());
    // The page reaches 4 pixels beyond the 21-pixel bar at both top and bottom, so it is 29 rows
    // high.
    EXPECT_EQ(CRect(0, -4, client.right, 25), InBar(page->GetWindow()));
    // The region, in the page's coordinates: the page less the menu bar's
    // place (4 pixels lower there) and less its last 4 rows.
    CRgn region;
    ASSERT_TRUE(GetWindowRgn(page->GetWindow()->GetSafeHwnd(), region));
    EXPECT_TRUE(region.PtInRegion(5, 10));
    // The default placement puts the menu bar's top at -4, so this is row -4 + 4 + 2 = 2 of the
    // page, just inside the hole.
    EXPECT_FALSE(region.PtInRegion(menu.left + 2, menu.top + 4 + 2));
    // Of the 29 rows, 0 to 24 stay in the region; row 26 lies in the part cut off.
    EXPECT_FALSE(region.PtInRegion(5, 26));

    // A longer menu lays the bar out again: the menu bar widens leftwards.
    menuBar.SetMenu(large);
    ProcessPendingEvents();
    const CRect wider = InBar(&menuBar);
    // The right edge stays at the end of the bar, so the two extra entries can only move the left
    // edge.
    EXPECT_LT(wider.left, menu.left);
    EXPECT_EQ(bar->Placement().Place(client, menuBar.GetContentSize()), wider);
    RenderWindowToPng(frame, (testsupport::MakeScratchDir("html-menu-bar") + "html-menu-bar.png").c_str());
}

// The page dialog exists even when there is no page file. Its window stays hidden, while the menu
// bar still shows.
TEST_F(HtmlToolBarTest, WithoutItsPageTheBarShowsNoEmptyPage) {
    Make();
    menuBar.SetMenu(small);
    ProcessPendingEvents();
    IHtmlPageDialog* page = bar->GetPageDialog();
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->HasPage());
    EXPECT_FALSE(page->GetWindow()->IsWindowVisible());
    EXPECT_TRUE(menuBar.IsWindowVisible());
}

TEST_F(HtmlToolBarTest, ThePressDragsTheWindowUnlessMaximisedAndTheDoubleClickTogglesMaximised) {
    Page("<html><body>菜单页</body></html>");
    Make();
    MSG msg;
    // Empties the queue of earlier caption presses, so that a message found later can only come
    // from the click under test.
    while (PeekMessage(&msg, frame->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
    }
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 7));
    // Taking the message out of the queue also keeps the frame from acting on it, which would
    // start the system's modal move loop and block the test.
    ASSERT_TRUE(PeekMessage(&msg, frame->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(WPARAM{HTCAPTION}, msg.wParam);
    EXPECT_EQ(MAKELPARAM(30, 7), msg.lParam);
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 7));

    bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 7));
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_TRUE(bar->IsWindowVisible()) << "no docking toggle";
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 7));
    // A maximised frame must get no caption press, so the queue has to be empty here.
    EXPECT_FALSE(PeekMessage(&msg, frame->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 7));
    bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 7));
    EXPECT_FALSE(frame->IsZoomed());
}

}  // namespace
