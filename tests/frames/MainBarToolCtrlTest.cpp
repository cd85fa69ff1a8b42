// The main dialog bar's tool bar: tips of its command range from the
// commands' prompts, and its buttons handed to the active page frame.
#include "frames/MainBarToolCtrl.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// The bar stays uncreated until Build, so each test picks its parent: a plain window in the first,
// a CControlBar in the second, which changes where a button's command goes.
struct MainBarToolTest : MainFrameFixture {
    CWnd holder;
    CMainBarToolCtrl bar;

    void Build(CWnd* parent) {
        // The tip is the part of the prompt before the newline, so this one must show as "切换到分时图"
        // without "分时".
        RegisterStringResource(29800, "切换到分时图\n分时");
        // 30400 gets a prompt too, so its empty tip comes from the range check and not from a
        // missing string.
        RegisterStringResource(30400, "范围之外\n外");
        bar.m_commandIds = {29800, 30400};
        ASSERT_TRUE(bar.CreateToolBar(WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, CRect(0, 0, 200, 30), parent, 5, 0,
                                      16, 16, 24, 24));
    }
    // Needs Build first, since the rectangle comes from the created bar.
    CPoint Centre(int index) {
        CRect r;
        bar.GetItemRect(index, &r);
        return r.CenterPoint();
    }
};

}  // namespace

TEST_F(MainBarToolTest, TipsOfTheRangeAndButtonsReachTheActivePageFrame) {
    RecordingChild* child = NewChild();
    ASSERT_TRUE(holder.Create(nullptr, "holder", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), main, 9));
    Build(&holder);
    SimulateMouseMove(&bar, Centre(0));
    EXPECT_EQ(CString("切换到分时图"), bar.ShownTipText());
    SimulateMouseMove(&bar, Centre(1));
    EXPECT_EQ(CString(), bar.ShownTipText());  // outside the range nobody answers

    SimulateMouseDown(&bar, Centre(0));
    SimulateMouseUp(&bar, Centre(0));
    EXPECT_EQ(29800u, child->m_lastMenuCommand);
    EXPECT_TRUE(main->commands.empty());
}

TEST_F(MainBarToolTest, InsideAControlBarTheBarRoutesTheCommandItself) {
    RecordingChild* child = NewChild();
    CControlBar controlBar;
    ASSERT_TRUE(controlBar.CreateBar(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, 4242));
    Build(&controlBar);
    // TRUE with the child's command still 0 shows that the handler took 29800 without passing it
    // to the page frame.
    EXPECT_EQ(TRUE, bar.OnButtonCommand(29800, 0));
    EXPECT_EQ(0u, child->m_lastMenuCommand);
}
