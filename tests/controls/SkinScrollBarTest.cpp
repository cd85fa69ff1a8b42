/*
 * Checks a scroll bar drawn from a skin bitmap: where its parts lie, how it repeats and drags, and
 * what it tells its parent. Bar creates the control 13 pixels thick, SetInfo gives it range, page
 * and position, and simulated mouse input then drives it. The parent from the shared fixture
 * records each notification as a code and a position, which the tests count or read back. Timer
 * messages are sent by hand, so no test waits for a real delay.
 */
#include "controls/SkinScrollBar.h"

#include "ScrollBarFixture.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/support/TestSupport.h"

using namespace sbtest;

namespace {
class SkinBarTest : public ScrollBarTest {
protected:
    void SetUp() override {
        ScrollBarTest::SetUp();
        ASSERT_TRUE(skin.LoadBitmap(kSkinScrollBarBitmap));
    }
    // A vertical bar of one cell's thickness and the given length.
    CSkinScrollBarEx& Bar(int length, DWORD orientation = SBS_VERT) {
        const RECT r = orientation == SBS_VERT ? RECT{10, 10, 23, 10 + length} : RECT{10, 10, 10 + length, 23};
        EXPECT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | orientation, r, &parent, 7));
        bar.SetBitmap(&skin);
        return bar;
    }
    CBitmap skin;
    CSkinScrollBarEx bar;
};
}  // namespace

TEST_F(SkinBarTest, PageCoveringTheRangeDrawsNoThumbAndTheTrackHitsAsThumb) {
    Bar(100);
    EXPECT_EQ(bar.CellSize(), 13);
    SetInfo(bar, 0, 99, 100, 0);
    EXPECT_TRUE(bar.GetPartRect(CSkinScrollBar::kThumb).IsRectEmpty());
    // With cells of 13 the arrows take 0 to 12 and 87 to 99, and the track is 13 to 86. The page
    // of 100 covers all 100 positions, so both ends of the track are tried as well as its middle.
    for (int y : {13, 50, 86}) EXPECT_EQ(bar.HitTest(CPoint(5, y)), CSkinScrollBar::kThumb) << y;
    EXPECT_EQ(bar.HitTest(CPoint(5, 12)), CSkinScrollBar::kFirstArrow);
    EXPECT_EQ(bar.HitTest(CPoint(5, 87)), CSkinScrollBar::kSecondArrow);
    EXPECT_EQ(bar.HitTest(CPoint(5, -1)), CSkinScrollBar::kNone);
}

TEST_F(SkinBarTest, ThumbGeometryByLengthPageAndMinimum) {
    struct Case {
        const char* name;
        int length, min, max;
        UINT page;
        int pos;
        // The track is the length less two cells, 100 - 26 = 74, and the thumb gets the page's
        // share of it: 74 * 50 / 100 = 37, or 74 * 10 / 100 = 7. A page of 1 in 1000 would give 0
        // and is raised to 6. At length 30 the track is 4, too short for that minimum, so the
        // thumb length is 0.
        int thumbStart, thumbLength;
    } cases[] = {
        {"small page keeps 6 pixels", 100, 0, 999, 1, 0, 13, 6},
        {"track below 6 pixels: no thumb length", 30, 0, 99, 10, 0, 13, 0},
        {"half page at the end", 100, 0, 99, 50, 50, 13 + 37, 37},
        {"minimum 100, at the minimum", 100, 100, 199, 10, 100, 13, 7},
        {"minimum 100, at the last position", 100, 100, 199, 10, 190, 87 - 7, 7},
        {"maximum below minimum", 100, 10, 5, 10, 10, 13, 0},
        {"page beyond the range", 100, 0, 9, 50, 0, 13, 0},
    };
    Bar(100);
    for (const Case& c : cases) {
        // One bar serves all the rows, so length and scroll values are both set again for each of
        // them.
        bar.MoveWindow(10, 10, 13, c.length);
        SetInfo(bar, c.min, c.max, c.page, c.pos);
        const CRect thumb = bar.GetPartRect(CSkinScrollBar::kThumb);
        EXPECT_EQ(thumb.top, c.thumbStart) << c.name;
        EXPECT_EQ(thumb.Height(), c.thumbLength) << c.name;
    }
    // Shorter than two cells: no track, each arrow half the length.
    bar.MoveWindow(10, 10, 13, 20);
    // A length of 20 is less than two cells, 26, so the split falls at 10: y 9 is the last pixel
    // of the first arrow and y 10 the first of the second.
    EXPECT_EQ(bar.HitTest(CPoint(5, 9)), CSkinScrollBar::kFirstArrow);
    EXPECT_EQ(bar.HitTest(CPoint(5, 10)), CSkinScrollBar::kSecondArrow);
}

TEST_F(SkinBarTest, HeldArrowRepeatsAfterTheDelayAndStopsAtTheEnd) {
    Bar(100);
    SetInfo(bar, 0, 99, 0, 2);
    // The parent now moves the bar on each arrow notice. From 2 the press leads to 1 and the first
    // timer to 0, so the next timer finds the bar at its minimum and sends nothing.
    parent.followArrows = true;
    SimulateMouseDown(&bar, {5, 5});
    ASSERT_EQ(parent.Count(SB_LINEUP), 1u) << "at once";
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerDelay);
    EXPECT_TRUE(bar.IsRepeating());
    EXPECT_EQ(parent.Count(SB_LINEUP), 2u) << "after the first delay";
    EXPECT_EQ(bar.GetScrollPos(), 0);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.Count(SB_LINEUP), 2u) << "at the minimum the repeat stops";
    SimulateMouseUp(&bar, {5, 5});
    EXPECT_EQ(bar.PressedPart(), CSkinScrollBar::kNone);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // A double click is one press.
    parent.notes.clear();
    SetInfo(bar, 0, 99, 0, 50);
    SimulateDoubleClick(&bar, {5, 95});
    EXPECT_EQ(parent.Count(SB_LINEDOWN), 1u) << "the double click is swallowed";
}

TEST_F(SkinBarTest, HeldTrackPausesOutsideThePressedPart) {
    Bar(100);
    SetInfo(bar, 0, 99, 10, 0);
    // The thumb is 7 long at the start of the track, covering 13 to 19, so y 80 is in the track
    // after it and still before the second arrow at 87.
    SimulateMouseDown(&bar, {5, 80});
    EXPECT_EQ(bar.PressedPart(), CSkinScrollBar::kTrackAfter);
    EXPECT_EQ(parent.Count(SB_PAGEDOWN), 1u);
    // This point is over the first arrow. The press keeps its part and only pauses, so no arrow
    // notice starts and the paging resumes when the mouse returns.
    SimulateMouseMove(&bar, {5, 5});
    EXPECT_TRUE(bar.IsPaused());
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerDelay);
    EXPECT_EQ(parent.Count(SB_PAGEDOWN), 1u) << "paused";
    SimulateMouseMove(&bar, {5, 80});
    EXPECT_FALSE(bar.IsPaused());
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.Count(SB_PAGEDOWN), 2u);
    SimulateMouseUp(&bar, {5, 80});
}

TEST_F(SkinBarTest, DraggingTheThumbClampsToTheReachablePositions) {
    Bar(100);
    SetInfo(bar, 100, 199, 10, 150);
    const CRect thumb = bar.GetPartRect(CSkinScrollBar::kThumb);
    const CPoint grip(5, thumb.top + 2);
    SimulateMouseDown(&bar, grip);
    ASSERT_TRUE(bar.IsDragging());
    // 500 pixels is far beyond the track in either direction, so the position must be limited: 199
    // - 10 + 1 = 190 at one end and 100 at the other.
    SimulateMouseMove(&bar, {5, grip.y + 500});
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back().code, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(parent.notes.back().pos, 190u) << "maximum - page + 1";
    SimulateMouseMove(&bar, {5, grip.y - 500});
    EXPECT_EQ(parent.notes.back().pos, 100u) << "the minimum";
    SimulateMouseUp(&bar, {5, grip.y - 500});
    EXPECT_EQ(parent.notes.back().code, static_cast<UINT>(SB_THUMBPOSITION));
    EXPECT_EQ(parent.notes.back().pos, 100u);
    // Once the drag is over the track position goes back to -1, the value it also has on a bar
    // that was never dragged.
    EXPECT_EQ(bar.ScrollState().nTrackPos, -1);
}

TEST_F(SkinBarTest, OwnStateAnswersTheScrollCallsAndPaintsFromTheSkin) {
    Bar(100);
    bar.SetScrollRange(0, 50);
    bar.SetScrollPos(20);
    EXPECT_EQ(bar.GetScrollPos(), 20);
    SCROLLINFO si{};
    ASSERT_TRUE(bar.GetScrollInfo(&si, SIF_ALL));
    EXPECT_EQ(si.nMax, 50);
    EXPECT_EQ(si.nTrackPos, -1);
    const ImageData img = RenderWindowToImage(&bar);
    ASSERT_EQ(img.width, 13);
    // The first arrow is the skin's top-left cell.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&skin);
    // (6, 6) is the middle of the 13 pixel cell, taken from the same point in bar and bitmap.
    EXPECT_EQ(img.ColorAt(6, 6), mem.GetPixel(6, 6));
    // A bitmap can be selected into only one DC at a time, so it has to be released here before
    // the bar paints from it again.
    mem.SelectObject(old);
    const std::string dir = testsupport::MakeScratchDir("skin_scroll_bar");
    EXPECT_TRUE(RenderWindowToPng(&parent, (dir + "skin_scroll_bar.png").c_str()));
}

TEST_F(SkinBarTest, NotifyMessagesReachTheNotifyWindow) {
    Bar(100, SBS_HORZ);
    // The bar is horizontal, yet it takes the vertical notice: the message carries the scroll code
    // in wParam and the position in lParam, whatever the bar's own direction.
    bar.SendMessage(WM_SKINBAR_NOTIFY_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(parent.notes.empty()) << "no notify window yet";
    bar.SetNotifyWindow(parent.GetSafeHwnd());
    bar.SendMessage(WM_SKINBAR_NOTIFY_VSCROLL, SB_THUMBTRACK, 33);
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].code, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(parent.notes[0].pos, 33u);
}
