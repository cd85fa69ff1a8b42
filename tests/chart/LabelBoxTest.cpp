// The label box: placement sized to the text, the delayed tip's timers on a
// fake clock, the flips near the edges and what an empty box draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/special/DrawLabelBox.h"
#include "platform/ui/Dc.h"
#include "TestPageView.h"

namespace {

struct FakeTimer {
    HWND window;
    UINT_PTR id;
    UINT ms;
    TIMERPROC proc;
};

std::vector<FakeTimer> g_pending;
POINT g_mouse{100, 100};

UINT_PTR FakeSet(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) {
    g_pending.push_back({window, id, ms, proc});
    return id;
}
BOOL FakeKill(HWND window, UINT_PTR id) {
    for (auto it = g_pending.begin(); it != g_pending.end(); ++it) {
        if (it->window == window && it->id == id) {
            g_pending.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}
BOOL FakeCursor(LPPOINT out) {
    *out = g_mouse;
    return TRUE;
}

class LabelBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CDrawLabelBox::Timers();
        CDrawLabelBox::Timers() = LabelBoxTimers{&FakeSet, &FakeKill, &FakeCursor};
        g_pending.clear();
        g_mouse = POINT{100, 100};
    }
    void TearDown() override {
        CDrawLabelBox::Timers() = saved;
        g_pending.clear();
    }
    // Runs the one pending timer as the window system would.
    void Fire(UINT expectMs) {
        ASSERT_EQ(g_pending.size(), 1u);
        const FakeTimer t = g_pending.front();
        EXPECT_EQ(t.ms, expectMs);
        t.proc(t.window, WM_TIMER, t.id, 0);
    }
    std::vector<DcRecord> Fills(CDrawLabelBox& box) {
        CRecordingDC dc(400, 300);
        box.DrawContent(&dc, 0);
        return dc.CallsOf("FillSolidRect");
    }
    LabelBoxTimers saved;
    charttest::TestPageView host;
};

TEST_F(LabelBoxTest, PlacementTakesTheTextSizeAndRedraws) {
    CDrawLabelBox box(nullptr, kLabelBoxSideStyle);
    box.m_strText = "10.25";
    EXPECT_EQ(box.SetRectOnHost(CRect(20, 30, 120, 60), &host), 1);
    const CRect r = box.GetBoundsRect();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_GT(r.Width(), 0);
    EXPECT_LT(r.Width(), 100) << "sized to the text, not to the rectangle given";
    EXPECT_EQ(box.GetPrevRect(), r);
    ASSERT_FALSE(host.redrawn.empty());
    EXPECT_EQ(host.redrawn.back(), &box);
    EXPECT_TRUE(g_pending.empty()) << "only a delayed box starts a timer";
    // Without a host the call erases and changes nothing.
    EXPECT_EQ(box.SetRectOnHost(CRect(0, 0, 5, 5), nullptr), 0);
    EXPECT_EQ(box.GetBoundsRect(), r);
}

TEST_F(LabelBoxTest, DelayedTipShowsAfterARestAndHidesThreeSecondsLater) {
    CDrawLabelBox box(nullptr, kLabelBoxDelayed);
    box.m_strText = "提示";
    box.SetRectOnHost(CRect(20, 30, 120, 60), &host);
    EXPECT_EQ(box.GetBoundsRect().TopLeft(), CPoint(30, 40)) << "10 pixels right and down";
    EXPECT_FALSE(box.IsVisible()) << "hidden until the mouse rests";
    ASSERT_EQ(g_pending.size(), 1u);
    EXPECT_EQ(g_pending[0].id, box.GetKeyHandle());
    EXPECT_EQ(g_pending[0].window, host.GetWindow());
    Fire(CDrawLabelBox::kRestMs);
    EXPECT_TRUE(box.IsVisible());
    Fire(CDrawLabelBox::kShowMs);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(g_pending.empty());
}

TEST_F(LabelBoxTest, DelayedTipIsNeverShownWhenTheMouseMovedOn) {
    CDrawLabelBox box(nullptr, kLabelBoxDelayed);
    box.m_strText = "提示";
    box.SetRectOnHost(CRect(20, 30, 120, 60), &host);
    g_mouse = POINT{101, 100};
    Fire(CDrawLabelBox::kRestMs);
    EXPECT_FALSE(box.IsVisible());
    Fire(CDrawLabelBox::kShowMs);  // the second timer still runs and hides it
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(g_pending.empty());
}

TEST_F(LabelBoxTest, ABoxDestroyedWithATimerPendingGetsNoCallback) {
    auto box = std::make_unique<CDrawLabelBox>(nullptr, kLabelBoxDelayed);
    box->m_strText = "提示";
    box->SetRectOnHost(CRect(20, 30, 120, 60), &host);
    ASSERT_EQ(g_pending.size(), 1u);
    const FakeTimer late = g_pending.front();
    box.reset();
    EXPECT_TRUE(g_pending.empty()) << "the destructor kills its timer";
    // A timer message already queued finds no box behind the handle.
    late.proc(late.window, WM_TIMER, late.id, 0);
    EXPECT_TRUE(g_pending.empty());
}

TEST_F(LabelBoxTest, BoxesFlipAwayFromTheEdgeTheirTextOutgrows) {
    // An axis-strip box whose text reaches below it moves above its anchor.
    CDrawLabelBox axis(nullptr, kLabelBoxAxisStyle);
    axis.m_strText = "10.25";
    axis.m_rect = CRect(0, 280, 60, 282);
    std::vector<DcRecord> fills = Fills(axis);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, 0xFF0000u);
    EXPECT_EQ(fills[0].args[3], 280) << "ends at the anchor's top";
    EXPECT_LT(fills[0].args[1], 280);
    EXPECT_EQ(fills[0].args[0], 0);
    EXPECT_EQ(fills[0].args[2], 60) << "keeps the anchor's width";
    // A side box whose text is wider than it moves left of its anchor.
    CDrawLabelBox side(nullptr, kLabelBoxSideStyle);
    side.m_strText = "2026-12-13";
    side.m_rect = CRect(380, 10, 384, 40);
    fills = Fills(side);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args[2], 380) << "ends at the anchor's left";
    EXPECT_LT(fills[0].args[0], 380);
    // Right-aligned, it is placed against its own right edge and stays.
    CDrawLabelBox right(nullptr, kLabelBoxSideStyle | kLabelBoxRightAligned);
    right.m_strText = "1";
    right.m_rect = CRect(100, 10, 200, 40);
    CRecordingDC dc(400, 300);
    right.DrawContent(&dc, 0);
    const std::vector<DcRecord> texts = dc.CallsOf("DrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts.back().flags & DT_RIGHT);
    fills = dc.CallsOf("FillSolidRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args[2], 200);
    // A plain box is light blue and unframed.
    CDrawLabelBox plain(nullptr, 0);
    plain.m_strText = "x";
    plain.m_rect = CRect(10, 10, 50, 30);
    fills = Fills(plain);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, 0xFFA850u);
}

TEST_F(LabelBoxTest, EmptyHiddenOrUnplacedBoxesDrawNothing) {
    CDrawLabelBox box(nullptr, kLabelBoxSideStyle);
    box.m_rect = CRect(10, 10, 50, 30);
    CRecordingDC dc(400, 300);
    box.DrawContent(&dc, 0);  // no text
    box.m_strText = "1";
    box.SetState(kVqStateHidden);
    box.DrawContent(&dc, 0);
    box.ClearState(kVqStateHidden);
    box.m_rect = CRect();  // a cursor region's box that is never placed
    box.DrawContent(&dc, 0);
    EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
