/*
 * Drives a drawn scroll bar with simulated mouse and timer messages and checks its colours, its
 * thumb geometry and the scroll codes its parent records. The expected coordinates follow from the
 * bar's fixed size: the track runs from 19 to 181, between two arrows of 19. Timer ticks are sent
 * by hand, so auto-repeat is tested without waiting.
 */
#include "controls/DrawScrollBar.h"

#include "ScrollBarFixture.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/support/TestSupport.h"

using namespace sbtest;

namespace {
class DrawBarTest : public ScrollBarTest {
protected:
    // 16 x 200 vertical: arrows of 19, a track of 162.
    void SetUp() override {
        ScrollBarTest::SetUp();
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{10, 10, 26, 210}, &parent, 8));
    }
    CDrawScrollBar bar;
};
COLORREF Grey(int g) { return RGB(g, g, g); }
}  // namespace

TEST_F(DrawBarTest, PaintsGreyShadesAndFrames) {
    // At position 0 this thumb covers 19 to 35, so the point at 150 below is bare track and the
    // one at 2 lies on the first arrow.
    SetInfo(bar, 0, 99, 10, 0, TRUE);
    const ImageData img = RenderWindowToImage(&bar);
    ASSERT_EQ(img.width, 16);
    EXPECT_EQ(img.ColorAt(2, 2), Grey(26)) << "arrow column 2: brush 4";
    EXPECT_EQ(img.ColorAt(2, 150), Grey(122)) << "track column 2 outside the thumb: brush 28";
    EXPECT_EQ(img.ColorAt(0, 10), Grey(130)) << "outer frame";
    EXPECT_EQ(img.ColorAt(1, 10), Grey(30)) << "inner frame";
    const std::string dir = testsupport::MakeScratchDir("draw_scroll_bar");
    EXPECT_TRUE(RenderWindowToPng(&parent, (dir + "draw_scroll_bar.png").c_str()));
}

TEST_F(DrawBarTest, ThumbPlacementByPageAndMinimum) {
    // The thumb's length and offset are fractions of the 162-pixel track, rounded down. For 100 to
    // 199 with page 10 the length is 162 * 10 / 100 = 16; the last position is 199 - 10 + 1 = 190,
    // with offset 162 * 90 / 100 = 145, so the thumb starts at 19 + 145 = 164. Where there is no
    // thumb, the rectangle is empty at the start of the track.
    struct Case {
        const char* name;
        int min, max;
        UINT page;
        int pos;
        CRect thumb;
    } cases[] = {
        {"page 0: zero length at the position", 0, 99, 0, 50, CRect(0, 100, 16, 100)},
        {"minimum 100 at the minimum", 100, 199, 10, 100, CRect(0, 19, 16, 35)},
        {"minimum 100 at the last position", 100, 199, 10, 190, CRect(0, 164, 16, 180)},
        {"page beyond the range: no thumb", 0, 9, 50, 0, CRect(0, 19, 16, 19)},
        {"maximum below minimum: no thumb", 10, 5, 0, 10, CRect(0, 19, 16, 19)},
    };
    CRect client;
    bar.GetClientRect(&client);
    for (const Case& c : cases) {
        SetInfo(bar, c.min, c.max, c.page, c.pos, TRUE);
        EXPECT_EQ(bar.GetPartRect(CSkinScrollBar::kThumb, client), c.thumb) << c.name;
    }
    // The empty thumb lies at 19 + 81 = 100, so 99 must count as before it and 100 as after it,
    // with no dead pixel between.
    SetInfo(bar, 0, 99, 0, 50, TRUE);
    bar.GetPartRect(CSkinScrollBar::kThumb, client);
    EXPECT_EQ(bar.HitTest(CPoint(5, 99)), CSkinScrollBar::kTrackBefore) << "the track areas meet at the thumb";
    EXPECT_EQ(bar.HitTest(CPoint(5, 100)), CSkinScrollBar::kTrackAfter);
}

TEST_F(DrawBarTest, LeavingAHeldPageAreaStopsTheRepeatAndKeepsTheCapture) {
    // At position 50 the thumb starts at 100, so a press at 40 lands on the track before it and
    // pages up. The later move to 195 is over the second arrow, outside the held area.
    SetInfo(bar, 0, 99, 10, 50, TRUE);
    SimulateMouseDown(&bar, {5, 40});
    EXPECT_EQ(parent.Count(SB_PAGEUP), 1u);
    SimulateMouseMove(&bar, {5, 195});
    EXPECT_TRUE(bar.IsOutside());
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerDelay);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.Count(SB_PAGEUP), 1u);
    // The capture has to last until the button is released, or the bar would miss a release
    // outside its window.
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    SimulateMouseUp(&bar, {5, 195});
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(DrawBarTest, HeldSecondArrowRepeatsUntilTheMaximumAndADoubleClickIsOnePress) {
    // With page 0 the last position is 99, so from 97 there is room for two line steps, however
    // many ticks follow.
    SetInfo(bar, 0, 99, 0, 97, TRUE);
    parent.followArrows = true;
    SimulateMouseDown(&bar, {5, 195});
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerDelay);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerRepeat);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.Count(SB_LINEDOWN), 2u);
    EXPECT_EQ(bar.GetScrollPos(), 99);
    SimulateMouseUp(&bar, {5, 195});
    parent.notes.clear();
    SimulateDoubleClick(&bar, {5, 5});
    EXPECT_EQ(parent.Count(SB_LINEUP), 1u);
}

TEST_F(DrawBarTest, ThumbDragStaysBetweenMinimumAndLastPosition) {
    SetInfo(bar, 100, 199, 10, 100, TRUE);
    // 25 lies inside the thumb, which covers 19 to 35 here, so this press starts a drag and not a
    // page step. The moves then go far past both ends of the bar to show that the reported
    // position is held between 100 and 190.
    SimulateMouseDown(&bar, {5, 25});
    SimulateMouseMove(&bar, {5, 1000});
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back().code, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(parent.notes.back().pos, 190u);
    SimulateMouseMove(&bar, {5, -1000});
    EXPECT_EQ(parent.notes.back().pos, 100u);
    SimulateMouseUp(&bar, {5, -1000});
    EXPECT_EQ(parent.notes.back().code, static_cast<UINT>(SB_THUMBTRACK)) << "the release adds nothing";
}
