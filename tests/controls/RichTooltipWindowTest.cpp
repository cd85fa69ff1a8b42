#include <gtest/gtest.h>

#include "platform/ui/RenderImage.h"

#include "controls/RichTooltip.h"
#include "platform/SysColors.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// Paints into a caller's DC.
class PaintableTooltip : public CRichTooltip {
public:
    using CRichTooltip::DrawContent;
};

// A parent at (100, 100) - (500, 400) with one window-less tool over
// (150, 150) - (250, 200) in screen coordinates; the tip shows after 10 ms.
class TooltipWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        SetSystemMetric(SM_CXSCREEN, 1024);
        SetSystemMetric(SM_CYSCREEN, 768);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(tip.Create(&parent));
        tip.SetDelayTime(3, 10);
        tip.ModifyStyles(CRichTooltip::kStyleNoActiveWindow, 0);  // no window is active off-screen
        AddTool(CRect(150, 150, 250, 200));
    }
    void TearDown() override {
        tip.DestroyWindow();
        parent.DestroyWindow();
    }
    void AddTool(const CRect& rect, UINT id = 7) { tip.AddTool(nullptr, "<b>title</b><br>body text", nullptr, &rect, id); }
    // The mouse moves to a screen point over the parent.
    void MoveTo(int x, int y) {
        SetCursorPos(x, y);
        MSG msg{parent.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x - 100, y - 100), 0, {x, y}};
        tip.RelayEvent(&msg);
    }
    void Relay(UINT message) {
        MSG msg{parent.GetSafeHwnd(), message, 0, 0, 0, {0, 0}};
        tip.RelayEvent(&msg);
    }
    // Lets the show timer fire and the tip paint.
    static void Wait() { ProcessPendingEvents(60); }
    CRect TipRect() {
        CRect r;
        tip.GetWindowRect(&r);
        return r;
    }
    CWnd parent;
    PaintableTooltip tip;
};

}  // namespace

TEST_F(TooltipWindowTest, ShowsAfterTheDelayAndNotAgainUntilTheMouseReenters) {
    MoveTo(200, 170);
    EXPECT_FALSE(tip.IsWindowVisible()) << "not before the delay";
    EXPECT_EQ(tip.GetPendingTool(), 0);
    Wait();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetDisplayedTool(), 0);

    MoveTo(200, 170);  // the same point: nothing
    EXPECT_TRUE(tip.IsWindowVisible());
    MoveTo(201, 170);  // a move inside the shown tool hides it
    EXPECT_FALSE(tip.IsWindowVisible());
    MoveTo(210, 175);
    Wait();
    EXPECT_FALSE(tip.IsWindowVisible()) << "not again inside the same tool";

    MoveTo(300, 300);  // leaving every tool removes them (behaviour 0x20)
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_EQ(tip.GetDisplayedTool(), -1);
    AddTool(CRect(150, 150, 250, 200));
    MoveTo(200, 170);
    Wait();
    EXPECT_TRUE(tip.IsWindowVisible()) << "re-entered";
}

TEST_F(TooltipWindowTest, KeysAndButtonDownsHideButtonUpsDoNot) {
    for (UINT hide : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_RBUTTONDBLCLK),
                      static_cast<UINT>(WM_NCLBUTTONDOWN), static_cast<UINT>(WM_SYSKEYDOWN)}) {
        tip.RemoveAllTools();
        AddTool(CRect(150, 150, 250, 200));
        MoveTo(300, 300);
        AddTool(CRect(150, 150, 250, 200));
        MoveTo(200, 170);
        Wait();
        ASSERT_TRUE(tip.IsWindowVisible()) << hide;
        Relay(WM_LBUTTONUP);
        Relay(WM_KEYUP);
        EXPECT_TRUE(tip.IsWindowVisible()) << hide;
        Relay(hide);
        EXPECT_FALSE(tip.IsWindowVisible()) << hide;
    }
}

TEST_F(TooltipWindowTest, ToolsAreFoundByRectangleIdAndWindow) {
    tip.RemoveAllTools();
    AddTool(CRect(150, 150, 250, 200), 7);
    AddTool(CRect(0, 0, 0, 0), 8);  // empty: everywhere
    EXPECT_EQ(tip.FindToolAtPoint(CPoint(60, 60)), 0) << "inside the first (client 60,60 = screen 160,160)";
    EXPECT_EQ(tip.FindToolAtPoint(CPoint(300, 250)), 1);
    EXPECT_EQ(tip.FindToolById(8), 1);
    AddTool(CRect(10, 10, 20, 20), 7);  // the same id replaces
    EXPECT_EQ(tip.GetToolCount(), 2);
    tip.AddTool(&parent, "window tool", nullptr, nullptr, 0);
    EXPECT_EQ(tip.FindToolByWindow(parent.GetSafeHwnd()), 2);
    tip.SetBehaviour(tip.GetBehaviour() | CRichTooltip::kParentCoordinates);
    EXPECT_EQ(tip.FindToolAtPoint(CPoint(15, 15)), 0) << "rectangles in parent coordinates";
}

TEST_F(TooltipWindowTest, PlacementFlipsAtTheScreenEdgesAndTheShadowAddsItsOffset) {
    MoveTo(200, 170);
    Wait();
    ASSERT_TRUE(tip.IsWindowVisible());
    const CRect normal = TipRect();
    EXPECT_EQ(tip.GetPlacedDirection(), 3) << "below, extending right";
    EXPECT_EQ(normal.left, 200 + 8 - 16);
    EXPECT_EQ(normal.top, 170);
    // The shadow is the outline moved by (4, 4): it makes the window's
    // right and bottom edges and lies inside its left and top ones.
    CRect shadowBox, windowBox;
    tip.GetShadowRegion().GetRgnBox(&shadowBox);
    tip.GetWindowRegion().GetRgnBox(&windowBox);
    EXPECT_EQ(shadowBox.right, windowBox.right);
    EXPECT_EQ(shadowBox.bottom, windowBox.bottom);
    EXPECT_EQ(shadowBox.left, windowBox.left + 4);
    EXPECT_GT(shadowBox.top, windowBox.top);

    tip.ModifyStyles(0, CRichTooltip::kStyleShadow);
    MoveTo(300, 300);
    AddTool(CRect(150, 150, 250, 200));
    MoveTo(200, 171);
    Wait();
    EXPECT_EQ(TipRect().Width() + 4, normal.Width());
    EXPECT_EQ(TipRect().Height() + 4, normal.Height());

    // Near the right and bottom edges of a small screen the tip turns to
    // extend left and to go above the point.
    SetSystemMetric(SM_CXSCREEN, 260);
    SetSystemMetric(SM_CYSCREEN, 200);
    MoveTo(300, 300);
    AddTool(CRect(150, 150, 250, 200));
    MoveTo(240, 190);
    Wait();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetPlacedDirection(), 0) << "above, extending left";
    EXPECT_EQ(TipRect().right, 260 + 2) << "ends at the screen's right edge";
    EXPECT_EQ(TipRect().bottom, 190 + 15 + 2) << "ends at the anchor, 15 below the cursor after a tip below";
}

TEST_F(TooltipWindowTest, AnAnchorNearTheLeftEdgeStartsTheTipAtZero) {
    tip.RemoveAllTools();
    parent.MoveWindow(0, 100, 400, 300);
    tip.AddTool(nullptr, "x", nullptr, nullptr, 9);  // empty rectangle: everywhere
    SetCursorPos(2, 150);
    MSG msg{parent.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 50), 0, {2, 150}};
    tip.RelayEvent(&msg);
    Wait();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(TipRect().left, 0) << "anchor x 10 is within the tail distance";
}

TEST_F(TooltipWindowTest, HugeMarkupKeepsTheWindowOnTheScreen) {
    tip.RemoveAllTools();
    tip.AddTool(nullptr, "a<br=4000000000>b<hr=2000000000>", nullptr, nullptr, 9);
    MoveTo(200, 170);
    Wait();
    EXPECT_LE(TipRect().Width(), 1024 + 2);
    EXPECT_LE(TipRect().Height(), 768 + 2);
}

// A note is no tool of the tip: it is painted all the same (an empty white
// balloon otherwise).
TEST_F(TooltipWindowTest, ANoteIsPaintedWithItsText) {
    tip.ShowNote(nullptr, "<b>note</b> text", nullptr, CRect(300, 300, 320, 320), 0);
    ASSERT_TRUE(tip.IsWindowVisible());
    const ImageData image = RenderWindowToImage(&tip);
    ASSERT_FALSE(image.IsNull());
    int dark = 0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 5; x < image.width * 4 / 5; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) ++dark;
        }
    EXPECT_GT(dark, 10) << "no text in the balloon";
    tip.HideTooltip();
}

// A note is the tip of a button the mouse is over: its owner sends it again
// on every move. It stays while the mouse is in its rectangle, and goes on
// a click or a key, when the mouse leaves the rectangle, or after its time;
// a note gone by a click or its time does not come back until the mouse has
// left its rectangle.
TEST_F(TooltipWindowTest, ANoteGoesOnAClickOrAKeyAndStaysGoneWhileTheMouseStays) {
    tip.RemoveAllTools();  // as the main window's tip: notes only
    const CRect button(300, 120, 340, 140);
    for (UINT hide : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_RBUTTONDOWN),
                      static_cast<UINT>(WM_KEYDOWN)}) {
        MoveTo(320, 130);
        tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
        ASSERT_TRUE(tip.IsWindowVisible()) << hide;
        MoveTo(321, 131);
        tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
        EXPECT_TRUE(tip.IsWindowVisible()) << "a move inside the button keeps the note " << hide;
        Relay(hide);
        EXPECT_FALSE(tip.IsWindowVisible()) << hide;
        MoveTo(322, 131);
        tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
        EXPECT_FALSE(tip.IsWindowVisible()) << "not again over the same button " << hide;
        MoveTo(450, 350);  // away from the button
        EXPECT_FALSE(tip.IsWindowVisible()) << hide;
    }
    MoveTo(320, 130);
    tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
    EXPECT_TRUE(tip.IsWindowVisible()) << "back over the button after leaving it";
    tip.HideTooltip();
}

TEST_F(TooltipWindowTest, ANoteGoesWhenTheMouseLeavesItsRectangle) {
    tip.RemoveAllTools();  // as the main window's tip: notes only
    const CRect button(300, 120, 340, 140);
    MoveTo(320, 130);
    tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
    ASSERT_TRUE(tip.IsWindowVisible());
    MoveTo(360, 160);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.FindToolAtPoint(CPoint(220, 30)), -1) << "the note leaves no tool behind";
    // A note over another tool's area follows the same rule.
    MoveTo(200, 170);
    tip.ShowNote(nullptr, "spot", nullptr, CRect(199, 169, 202, 172), 1000);
    ASSERT_TRUE(tip.IsWindowVisible());
    MoveTo(300, 300);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TooltipWindowTest, ANoteGoesAfterItsTimeAndIsNotRestartedByTheSameNote) {
    tip.RemoveAllTools();  // as the main window's tip: notes only
    const CRect button(300, 120, 340, 140);
    tip.SetDelayTime(2, 60);
    MoveTo(320, 130);
    tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
    ASSERT_TRUE(tip.IsWindowVisible());
    ProcessPendingEvents(35);
    MoveTo(321, 130);
    tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
    ProcessPendingEvents(45);
    EXPECT_FALSE(tip.IsWindowVisible()) << "gone after its time, the same note sent again or not";
    MoveTo(322, 131);
    tip.ShowNote(nullptr, "button tip", nullptr, button, 1000);
    EXPECT_FALSE(tip.IsWindowVisible()) << "not again while the mouse stays";
    // Another text is another tip.
    tip.ShowNote(nullptr, "other tip", nullptr, button, 1000);
    EXPECT_TRUE(tip.IsWindowVisible());
    tip.HideTooltip();
}

TEST_F(TooltipWindowTest, PaintingDarkensTheShadowThenDrawsBodyBorderAndText) {
    tip.SetColor(24, RGB(128, 128, 128));
    tip.SetColor(25, RGB(1, 2, 3));
    MoveTo(200, 170);
    Wait();
    ASSERT_TRUE(tip.IsWindowVisible());
    CRecordingDC dc(400, 300);
    dc.FillSolidRect(0, 0, 400, 300, RGB(200, 100, 50));
    CRect client;
    tip.GetClientRect(&client);
    CRect shadowBox;
    tip.GetShadowRegion().GetRgnBox(&shadowBox);
    dc.ClearRecords();
    tip.DrawContent(&dc, CRect(0, 0, client.right - 1, client.bottom - 1));
    const auto shade = dc.CallsOf("PatBlt");
    ASSERT_FALSE(shade.empty());
    EXPECT_EQ(shade[0].flags, 0x00A000C9u) << "screen AND colour";
    // Below the body's bottom right corner only the shadow lies: darkened.
    EXPECT_EQ(dc.GetPixel(shadowBox.right - 8, shadowBox.bottom - 2), RGB(200 & 128, 100 & 128, 50 & 128));
    // The border on the body's left edge (the body is the shadow moved back by 4).
    EXPECT_EQ(dc.GetPixel(shadowBox.left - 4, (shadowBox.top + shadowBox.bottom) / 2 - 4), RGB(1, 2, 3));
    bool title = false;
    for (const DcRecord& r : dc.CallsOf("TextOut")) title |= r.text == "title";
    EXPECT_TRUE(title);
}
