/*
 * Checks painting, scrolling and arrow placement of an owner-drawn tab control. Each test creates
 * real tab windows under a host popup, inserts tabs by message, and then looks at paint order,
 * pixels or rectangles. Clicks are simulated in client coordinates, and the arrow child is either
 * made by the test or supplied by the control when the tabs overflow.
 */
#include "controls/NuvTabCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Records the order in which the tabs are painted.
class RecordingTabs : public CNuvDrawTabCtrl {
public:
    std::vector<CString> order;
    // Notes the label, then lets the base class paint, so that the same run also gives real pixels
    // to check.
    void DrawTabItem(CDC* pDC, const TCITEM& item, CRect rect) override {
        order.push_back(CString(item.pszText));
        CNuvDrawTabCtrl::DrawTabItem(pDC, item, rect);
    }
};

class TabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    }
    // The tab controls are locals of the test body, so they are already gone when their parent is
    // destroyed.
    void TearDown() override { host.DestroyWindow(); }
    // Inserts the names in order; each tab's index is also its item parameter, so the first tab
    // has 0 for both.
    static void AddTabs(CTabCtrl& tabs, std::initializer_list<const char*> names) {
        int i = 0;
        for (const char* n : names) {
            TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, const_cast<char*>(n), 0, -1, i};
            tabs.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&item));
        }
    }
    CWnd host;
};

// Finds the first visible up-down child, or null when there is none or it is hidden.
CWnd* ArrowsOf(CWnd& tabs) {
    for (CWnd* c = tabs.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (c->GetClassNameText() == UPDOWN_CLASS && c->IsWindowVisible()) return c;
    return nullptr;
}

}  // namespace

TEST_F(TabTest, SelectedTabIsPaintedLastWithItsTopEdgeInItsFill) {
    RecordingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 30}, &host, 1));
    // The caller did not ask for this style, so Create has to add it.
    EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    AddTabs(tabs, {"日线", "周线", "月线"});
    tabs.SetCurSel(1);
    // Drops whatever was painted during setup.
    tabs.order.clear();
    const ImageData img = RenderWindowToImage(&tabs);
    // Each paint draws the other tabs in order, the selected one last.
    ASSERT_GE(tabs.order.size(), 3u);
    // Only the last three entries count, since there may have been more than one paint. With tab 1
    // selected the order is 0, 2, 1.
    ASSERT_EQ(std::vector<CString>(tabs.order.end() - 3, tabs.order.end()), (std::vector<CString>{"日线", "月线", "周线"}));
    CRect selected, other;
    tabs.GetItemRect(1, &selected);
    tabs.GetItemRect(2, &other);
    // In the top pixel row the selected tab shows its own fill, where the other tab shows the
    // border line.
    EXPECT_EQ(img.ColorAt(selected.CenterPoint().x, 0), tabs.GetSelTabBkColor());
    EXPECT_EQ(img.ColorAt(other.CenterPoint().x, 0), GetSysColor(COLOR_BTNSHADOW)) << "the border line";
    // A click on another tab selects it (reflected TCN_SELCHANGE reaches the hook).
    SimulateClick(&tabs, other.CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), 2);
    const std::string dir = testsupport::MakeScratchDir("nuv_tabs");
    EXPECT_TRUE(RenderWindowToPng(&tabs, (dir + "nuv_tabs.png").c_str()));
}

TEST_F(TabTest, ArrowsMoveInsideThePaintedRowOnlyForOwnerDrawnTabsWithTabs) {
    struct Case {
        const char* name;
        bool ownerDrawn;
        bool withTabs;
        CRect after;
    } cases[] = {
        {"owner-drawn with tabs", true, true, CRect(116, 2, 140, 18)},
        {"plain tab control", false, true, CRect(100, 0, 140, 20)},
        {"no tabs", true, false, CRect(100, 0, 140, 20)},
    };
    for (const Case& c : cases) {
        CNuvDrawTabCtrl tabs;
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 30}, &host, 1));
        if (!c.ownerDrawn) tabs.ModifyStyle(TCS_OWNERDRAWFIXED, 0);
        if (c.withTabs) AddTabs(tabs, {"一", "二"});
        CSpinButtonCtrl arrows;
        ASSERT_TRUE(arrows.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, RECT{100, 0, 140, 20}, &tabs, 2));
        // Growing the height from 30 to 32 causes a size change, which is when the arrows are
        // moved.
        tabs.MoveWindow(0, 0, 300, 32);
        CRect r;
        arrows.GetWindowRect(&r);
        tabs.ScreenToClient(&r);
        EXPECT_EQ(r, c.after) << c.name;
        arrows.DestroyWindow();
        tabs.DestroyWindow();
    }
}

TEST_F(TabTest, OverflowingPaintedTabsScrollWithTheArrowChild) {
    CNuvDrawTabCtrl tabs;
    // A width of 120 is too small for the four tabs, so the arrow child appears.
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 30}, &host, 1));
    AddTabs(tabs, {"上证指数", "深证成指", "创业板指", "沪深300"});
    CWnd* arrows = ArrowsOf(tabs);
    ASSERT_NE(arrows, nullptr);
    CRect before;
    tabs.GetItemRect(1, &before);
    CRect a;
    arrows->GetClientRect(&a);
    // Three pixels from the right edge falls on the arrow that scrolls forward.
    SimulateClick(arrows, {a.right - 3, a.Height() / 2});
    CRect after;
    tabs.GetItemRect(1, &after);
    EXPECT_EQ(after.left, 0) << "the second tab is the first shown";
    EXPECT_LT(after.left, before.left);
    TCHITTESTINFO hit{{after.left + 2, after.top + 2}, 0};
    // Hit testing has to use the scrolled positions: the leftmost visible tab is index 1, not 0.
    EXPECT_EQ(tabs.HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEM));
    EXPECT_TRUE(tabs.HighlightItem(3));
    TCITEM state{TCIF_STATE, 0, TCIS_HIGHLIGHTED | TCIS_BUTTONPRESSED, nullptr, 0, -1, 0};
    ASSERT_TRUE(tabs.GetItem(3, &state));
    // The mask asks for two states, and only the highlighted one may come back.
    EXPECT_EQ(state.dwState, static_cast<DWORD>(TCIS_HIGHLIGHTED));
}
