// The split line between two panes of a window: where it is, the drag kept
// inside the window, the message at its end, and the panes moved by it.
#include "controls/SplitBarTracker.h"
#include "platform/ui/RenderImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/WinApp.h"

namespace {

// The owner: keeps the distances the tracker reports.
class OwnerWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> moves;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message is recorded and still passed on to CWnd. Nothing here moves the panes, so
        // the line stays where it was after a reported drag.
        if (message == CSplitBarTracker::kSplitterMoved) moves.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A tracker bound to windows given by the test, which also counts how often the bar is drawn. The
// constructor only stores the pointers; until AttachPanes has run the tracker has no line to drag.
class PaneTracker : public CSplitBarTracker {
public:
    PaneTracker(int orientation, CWnd* owner, CWnd* first, CWnd* second)
        : CSplitBarTracker(orientation), owner(owner), first(first), second(second) {}
    // The owner is set before the panes are checked, so a call that fails for a null pane has
    // already bound the owner.
    BOOL AttachPanes() override {
        SetOwner(owner);
        if (!first || !second) return FALSE;
        SetFirstPane(first);
        SetSecondPane(second);
        return TRUE;
    }
    // Counts each XOR drawing, including the one that erases: drawing the same rectangle twice
    // restores the pixels under it.
    int drawn = 0;

protected:
    void DrawXorBar(const CRect& rect) override {
        ++drawn;
        CSplitBarTracker::DrawXorBar(rect);
    }

private:
    // The windows belong to the fixture and must outlive the tracker.
    CWnd* owner;
    CWnd* first;
    CWnd* second;
};

class SplitBarTrackerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr));
        // An upper pane to y 100, a gap of 4, the lower pane from 104.
        ASSERT_TRUE(upper.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &owner, 1));
        ASSERT_TRUE(lower.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 104, 200, 300}, &owner, 2));
    }
    // Capture is released first, in case a failed ASSERT ended a test in the middle of a drag.
    // Destroying the owner also destroys its two child panes.
    void TearDown() override {
        ::ReleaseCapture();
        owner.DestroyWindow();
    }
    // GetWindowRect gives screen coordinates; they are converted to the parent's client area so
    // that they compare with the values passed to MoveWindow.
    static CRect ClientRectOf(CWnd& window, CWnd& parent) {
        CRect rect;
        window.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }
    OwnerWindow owner;
    CWnd upper, lower;
};

TEST_F(SplitBarTrackerTest, ADragOfTheLineIsKeptInsideAndReportedAtItsEnd) {
    PaneTracker tracker(0, &owner, &upper, &lower);
    // Not bound yet: a press on the gap starts nothing.
    tracker.OnLButtonDown(0, CPoint(50, 102), &owner);
    EXPECT_FALSE(tracker.IsDragging());
    ASSERT_TRUE(tracker.AttachPanes());
    CRect bar;
    ASSERT_TRUE(tracker.GetBarRect(bar));
    EXPECT_EQ(bar, CRect(0, 100, 200, 104));
    // y 90 is inside the upper pane; the line covers only 100 to 103.
    tracker.OnLButtonDown(0, CPoint(50, 90), &owner);
    EXPECT_FALSE(tracker.IsDragging()) << "a press beside the line";

    tracker.OnLButtonDown(0, CPoint(50, 102), nullptr);
    ASSERT_TRUE(tracker.IsDragging());
    // The press came with a null window, so the capture goes to the owner bound in AttachPanes.
    EXPECT_EQ(CWnd::GetCapture(), &owner);
    EXPECT_EQ(tracker.drawn, 1);
    tracker.OnMouseMove(0, CPoint(50, 102), nullptr);
    EXPECT_EQ(tracker.drawn, 1) << "the same point draws nothing";
    // Far below the window: kept twice the line's thickness above its bottom.
    tracker.OnMouseMove(0, CPoint(60, 500), nullptr);
    EXPECT_EQ(tracker.drawn, 3) << "the old bar erased, the new one drawn";
    // The line is 4 thick, so the pointer is limited to 300 - 2 * 4 = 292. From 102 that is a move
    // of 190, which takes the bar from 100 to 290. The 10 pixels sideways are ignored.
    EXPECT_EQ(tracker.XorRect(), CRect(0, 290, 200, 294)) << "moved down only, by 292 - 102";
    tracker.OnLButtonUp(0, CPoint(60, 500), nullptr);
    EXPECT_FALSE(tracker.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(owner.moves.size(), 1u);
    // The distance reported is the limited one, 190, and not the 398 that the mouse really
    // travelled.
    EXPECT_EQ(owner.moves[0], std::make_pair(WPARAM(0), LPARAM(292 - 102)));

    // Above the window the line stops as far from the top; a release where
    // the drag began reports nothing.
    tracker.OnLButtonDown(0, CPoint(50, 101), nullptr);
    tracker.OnMouseMove(0, CPoint(50, -40), nullptr);
    tracker.OnLButtonUp(0, CPoint(50, -40), nullptr);
    ASSERT_EQ(owner.moves.size(), 2u);
    // The upper limit is 2 * 4 = 8, and the drag began at 101, so the distance is negative: -93.
    // It is counted from the pressed point, not from the edge of the line.
    EXPECT_EQ(owner.moves[1].second, LPARAM(8 - 101));
    tracker.OnLButtonDown(0, CPoint(50, 101), nullptr);
    tracker.OnLButtonUp(0, CPoint(50, 101), nullptr);
    EXPECT_EQ(owner.moves.size(), 2u);
    EXPECT_FALSE(tracker.IsDragging());
    // A release without a drag does nothing.
    tracker.OnLButtonUp(0, CPoint(50, 200), nullptr);
    EXPECT_EQ(owner.moves.size(), 2u);
}

TEST_F(SplitBarTrackerTest, TheDraggedBarShowsInvertedOverThePanes) {
    PaneTracker tracker(0, &owner, &upper, &lower);
    ASSERT_TRUE(tracker.AttachPanes());
    // The picture has to be taken before the drag starts, because the press already shows the bar.
    const ImageData before = RenderWindowToImage(&owner);
    ASSERT_FALSE(before.IsNull());
    tracker.OnLButtonDown(0, CPoint(50, 102), nullptr);
    EXPECT_TRUE(tracker.Bar().IsShown());
    tracker.OnMouseMove(0, CPoint(50, 50), nullptr);  // over the upper pane
    ASSERT_TRUE(tracker.Bar().IsShown());
    // The pointer moved from 102 to 50, so the bar goes from 100 - 52 = 48 to 104 - 52 = 52. Both
    // sample points lie in those rows.
    EXPECT_EQ(tracker.Bar().Rect(), CRect(0, 48, 200, 52));
    const ImageData during = RenderWindowToImage(&owner);
    for (const CPoint at : {CPoint(100, 49), CPoint(5, 51)}) {
        // The mask leaves out the top byte, so only the three colour channels are compared and
        // inverted.
        const uint32_t was = before.Pixel(at.x, at.y) & 0xFFFFFF, is = during.Pixel(at.x, at.y) & 0xFFFFFF;
        EXPECT_EQ(is, ~was & 0xFFFFFF) << "inverted at " << at.x << "," << at.y;
    }
    EXPECT_EQ(during.Pixel(100, 60), before.Pixel(100, 60)) << "beside the bar nothing changes";
    tracker.OnLButtonUp(0, CPoint(50, 50), nullptr);
    EXPECT_FALSE(tracker.Bar().IsShown());
}

TEST_F(SplitBarTrackerTest, PanesThatTouchLeaveNoHorizontalLineButAVerticalOneAlwaysIsThere) {
    // Moving the lower pane up to y 100 closes the gap of 4, and without a gap there is no bar to
    // return or to press on.
    lower.MoveWindow(0, 100, 200, 200);
    PaneTracker horizontal(0, &owner, &upper, &lower);
    ASSERT_TRUE(horizontal.AttachPanes());
    CRect bar;
    EXPECT_FALSE(horizontal.GetBarRect(bar));
    horizontal.OnLButtonDown(0, CPoint(50, 100), nullptr);
    EXPECT_FALSE(horizontal.IsDragging());
    // The panes are still stacked and touching; only the orientation differs, and with 1 the bar
    // is found regardless.
    PaneTracker vertical(1, &owner, &upper, &lower);
    ASSERT_TRUE(vertical.AttachPanes());
    EXPECT_TRUE(vertical.GetBarRect(bar));
    EXPECT_TRUE(vertical.IsVertical());
    EXPECT_NE(vertical.Cursor(), nullptr);
    PaneTracker unbound(0, &owner, &upper, nullptr);
    EXPECT_FALSE(unbound.AttachPanes());
}

TEST_F(SplitBarTrackerTest, MoveEdgeMovesOneSideOrTheWholeWindow) {
    PaneTracker tracker(0, &owner, &upper, &lower);
    ASSERT_TRUE(tracker.AttachPanes());
    const struct {
        // Edge 0 moves the near side, 1 the far side and 2 both, so only 2 keeps the size. Any
        // distance is added: a bottom of 300 moved by 10 becomes 310. An unknown edge leaves the
        // window alone.
        int edge;
        BOOL vertical;
        CRect wanted;
    } cases[] = {
        {1, FALSE, CRect(0, 104, 200, 310)},  // the bottom
        {0, FALSE, CRect(0, 114, 200, 300)},  // the top
        {2, FALSE, CRect(0, 114, 200, 310)},  // all of it down
        {1, TRUE, CRect(0, 104, 210, 300)},   // the right side
        {2, TRUE, CRect(10, 104, 210, 300)},  // all of it right
        {5, TRUE, CRect(0, 104, 200, 300)},   // no such edge
    };
    for (const auto& c : cases) {
        // The last two values are width and height, so this restores 104 to 300 and each row
        // starts from the same rectangle.
        lower.MoveWindow(0, 104, 200, 196);
        tracker.MoveEdge(&lower, 10, c.edge, c.vertical);
        EXPECT_EQ(ClientRectOf(lower, owner), c.wanted) << c.edge << " " << c.vertical;
    }
}

}  // namespace
