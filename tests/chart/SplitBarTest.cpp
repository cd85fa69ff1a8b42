// The splitter bars' drag: its limits, how it ends, what it moves, and the
// K-line page's row divider under a real press.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "KLinePageFixture.h"
#include "TestPageView.h"
#include "chart/regions/CutBase.h"
#include "chart/special/DrawHSplitBar.h"
#include "chart/special/DrawVSplitBar.h"
#include "platform/GuiTask.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/TestInput.h"

namespace {

// A region with a figure left and right of a column divider.
class SplitBarTest : public ::testing::Test {
protected:
    // The three rectangles touch without overlapping: left ends at 299, the bar covers 300 to 305
    // and right starts at 306. The bar knows its neighbours by id and finds them through the
    // region. The region owns the adopted objects, so the raw pointers kept here are valid as long
    // as it lives.
    void SetUp() override {
        host.window.MoveWindow(0, 0, 900, 200);
        region.SetHost(&host);
        left = region.AdoptFigure(std::make_unique<CVqDrawObj>(CRect(0, 0, 299, 100)));
        right = region.AdoptFigure(std::make_unique<CVqDrawObj>(CRect(306, 0, 599, 100)));
        left->SetHost(&host);
        right->SetHost(&host);
        auto made = std::make_unique<CDrawVSplitBar>(CRect(300, 0, 305, 100), &host, &region);
        made->AddLeft(left->GetId());
        made->AddRight(right->GetId());
        bar = static_cast<CDrawVSplitBar*>(region.AdoptAuxObject(std::move(made)));
    }
    // Input that arrives while the drag runs.
    void During(std::function<void(CWnd*)> input) {
        // OnLButtonDown returns only when the drag is over, so the input has to be queued before
        // the press. The posted task then runs inside the bar's own loop.
        guitask::Post([input = std::move(input), w = &host.window] { input(w); });
    }
    // The host is declared before the region and so outlives it, since the region and its figures
    // hold pointers to it.
    charttest::TestPageView host;
    CCutBase region;
    CVqDrawObj* left = nullptr;
    CVqDrawObj* right = nullptr;
    CDrawVSplitBar* bar = nullptr;
};

TEST_F(SplitBarTest, ADividerDraggedFarRightStopsTenPixelsShortOfItsRightNeighbour) {
    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{900, 50});
        SimulateMouseUp(w, POINT{900, 50});
    });
    EXPECT_EQ(bar->OnLButtonDown(MK_LBUTTON, 302, 50, 0), 1);
    // The mouse stays left of 599 - 10: the last column it reaches is 588.
    EXPECT_EQ(bar->m_rect, CRect(586, 0, 591, 100));
    // The press at 302 held at column 588 is a shift of 286, which takes the bar from 300 to 586.
    // The left figure ends one column before it at 585, and the right one starts one after its
    // last column, 591.
    EXPECT_EQ(left->m_rect, CRect(0, 0, 585, 100));
    EXPECT_EQ(right->m_rect, CRect(592, 0, 599, 100));
    // The drag has to give back both the mouse capture and the cursor clip, as either one would
    // stay in force after the bar's loop has ended.
    EXPECT_FALSE(CWnd::GetCapture());
    RECT clip;
    EXPECT_FALSE(GetClipCursor(&clip));
}

TEST_F(SplitBarTest, EscapeAndTheRightButtonKeepTheLastTrackedPosition) {
    for (int end : {0, 1}) {
        // The start is read again on each pass because the bar stays where the previous drag left
        // it. The first pass takes it from 300 to 348, the second from 348 to 396, well short of
        // the right limit.
        const CRect start = bar->m_rect;
        const int x = start.left + 2;
        During([end, x](CWnd* w) {
            SimulateMouseMove(w, POINT{x + 28, 50});
            SimulateMouseMove(w, POINT{x + 48, 50});
            // Neither way of ending takes the bar back to its start: the last move, 48 pixels from
            // the press, counts as the result and the press returns 1.
            if (end == 0) SimulateKey(w, VK_ESCAPE);
            else SimulateMouseDown(w, POINT{x + 48, 50}, VK_RBUTTON);
        });
        EXPECT_EQ(bar->OnLButtonDown(MK_LBUTTON, x, 50, 0), 1) << end;
        EXPECT_EQ(bar->m_rect.left, start.left + 48) << end;
        EXPECT_EQ(right->m_rect.left, bar->m_rect.right + 1) << end;
        // The right button went down in the second pass, so it is released here, after the drag,
        // and doesn't stay pressed for later input.
        SimulateMouseUp(&host.window, POINT{x + 48, 50}, VK_RBUTTON);
    }
}

TEST_F(SplitBarTest, AReleaseAtThePressPointChangesNothing) {
    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{340, 50});
        SimulateMouseMove(w, POINT{302, 50});
        SimulateMouseUp(w, POINT{302, 50});
    });
    // The result depends on where the drag ends and not on the path: the move to 340 leaves no
    // trace once the mouse is back at 302, and 0 tells the caller that nothing changed.
    EXPECT_EQ(bar->OnLButtonDown(MK_LBUTTON, 302, 50, 0), 0);
    EXPECT_EQ(bar->m_rect, CRect(300, 0, 305, 100));
    EXPECT_EQ(left->m_rect, CRect(0, 0, 299, 100));
}

TEST_F(SplitBarTest, ABarWhoseNeighboursAreGoneStillDragsAndMovesOnlyItself) {
    CDrawVSplitBar orphan(CRect(300, 0, 305, 100), &host, &region);
    // These ids match no figure in the region. A bar that has ids but can't find their figures
    // still tracks, so the shift from 301 to 304 moves it by 3, from 300 to 303.
    orphan.AddLeft(0x7FFFFFF0);
    orphan.AddRight(0x7FFFFFF1);
    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{304, 50});
        SimulateMouseUp(w, POINT{304, 50});
    });
    EXPECT_EQ(orphan.OnLButtonDown(MK_LBUTTON, 301, 50, 0), 1);
    EXPECT_EQ(orphan.m_rect, CRect(303, 0, 308, 100));
    EXPECT_EQ(left->m_rect, CRect(0, 0, 299, 100));
    EXPECT_EQ(right->m_rect, CRect(306, 0, 599, 100));
    // Without neighbours at all there is nothing to drag.
    CDrawVSplitBar lonely(CRect(300, 0, 305, 100), &host, &region);
    EXPECT_EQ(lonely.OnLButtonDown(MK_LBUTTON, 301, 50, 0), 0);
}

TEST_F(SplitBarTest, TheRowDividerLimitsToItsFirstLowerNeighbour) {
    CDrawHSplitBar row(CRect(0, 100, 600, 105), &host, &region);
    CVqDrawObj* top = region.AdoptFigure(std::make_unique<CVqDrawObj>(CRect(0, 20, 600, 100)));
    CVqDrawObj* low = region.AdoptFigure(std::make_unique<CVqDrawObj>(CRect(0, 101, 600, 180)));
    CVqDrawObj* lower = region.AdoptFigure(std::make_unique<CVqDrawObj>(CRect(0, 101, 600, 400)));
    row.AddAbove(top->GetId());
    row.AddBelow(low->GetId());
    row.AddBelow(lower->GetId());
    // The upper limit is the top of the figure above plus 10, 20 + 10 = 30. The lower one is the
    // bottom of the first figure added below less 10, 180 - 10 = 170; the second would have
    // allowed 390. The sides come from the bar itself.
    EXPECT_EQ(row.TrackLimits(), CRect(0, 30, 600, 170));
}

using KLineSplitBar = klinetest::KLinePageFixture;

// Here the press goes through the page, which has to find the divider under the mouse by itself,
// where the tests above call the bar directly.
TEST_F(KLineSplitBar, APressOnTheDividerMovesTheFiguresAboveAndBelow) {
    MakePage(20);
    ASSERT_FALSE(page->GetSplitBars().empty());
    CDrawHSplitBar* bar = page->GetSplitBars().front();
    ASSERT_TRUE(bar->HasNeighbours());
    // A copy is taken because the drag changes the bar's own rectangle, and the expected positions
    // are all relative to where it began.
    const CRect start = bar->m_rect;
    CVqBase* above = page->FindChildById(static_cast<DWORD>(bar->GetFirstObjectId(TRUE)));
    CVqBase* below = page->FindChildById(static_cast<DWORD>(bar->GetFirstObjectId(FALSE)));
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    // Two pixels below the bar's top edge puts the press on the divider.
    const CPoint press(400, start.top + 2);
    guitask::Post([w = &host.window, press] {
        SimulateMouseMove(w, POINT{press.x, press.y - 40});
        SimulateMouseUp(w, POINT{press.x, press.y - 40});
    });
    EXPECT_EQ(page->OnLButtonDown(MK_LBUTTON, press.x, press.y, 0), 1);
    EXPECT_EQ(bar->m_rect.top, start.top - 40);
    EXPECT_EQ(above->GetBoundsRect().bottom, start.top - 40);
    // Rows meet differently from columns: the figure above ends on the bar's top line and the one
    // below starts a single line further down, whatever the bar's thickness. With the top moved by
    // -40 that makes -40 and -39.
    EXPECT_EQ(below->GetBoundsRect().top, start.top - 39);
}

}  // namespace
