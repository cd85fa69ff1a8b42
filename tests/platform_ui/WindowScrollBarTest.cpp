#include <gtest/gtest.h>

#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

TEST(WindowScrollBars, KeepA32BitStateOfTheirOwn) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "Static", "w", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0));
    const HWND h = window.GetSafeHwnd();
    EXPECT_FALSE(IsWindowScrollBarShown(h, SB_VERT));
    SCROLLINFO set{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 2000000 - 1, 200, 5000000, 0};
    // The position stays within max - page + 1.
    EXPECT_EQ(::SetScrollInfo(h, SB_VERT, &set, TRUE), 2000000 - 200);
    EXPECT_TRUE(IsWindowScrollBarShown(h, SB_VERT));
    EXPECT_EQ(::GetScrollPos(h, SB_VERT), 2000000 - 200);
    // A drag reports its place through the track position.
    SCROLLINFO drag{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 1500000};
    ::SetScrollInfo(h, SB_VERT, &drag, FALSE);
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(h, SB_VERT, &got));
    EXPECT_EQ(got.nTrackPos, 1500000);
    EXPECT_EQ(got.nPage, 200u);
    // The bars are independent; nothing to scroll hides a bar, or disables it when asked.
    EXPECT_EQ(::GetScrollPos(h, SB_HORZ), 0);
    SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0};
    ::SetScrollInfo(h, SB_VERT, &fits, TRUE);
    EXPECT_FALSE(IsWindowScrollBarShown(h, SB_VERT));
    fits.fMask |= SIF_DISABLENOSCROLL;
    ::SetScrollInfo(h, SB_VERT, &fits, TRUE);
    EXPECT_TRUE(IsWindowScrollBarShown(h, SB_VERT));
    EXPECT_FALSE(IsWindowScrollBarEnabled(h, SB_VERT));
    window.DestroyWindow();
}
