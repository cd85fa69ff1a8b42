// Frameless top-level windows: border presses and caption requests reach the
// window manager through the replaceable handler.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// Checks that a frameless window turns presses near its edge and caption messages into
// window-manager requests, that its edge band shows sizing cursors, and that a caption drag also
// works with no window manager. The fixture installs Record as the request handler, so each
// request lands in g_requests as a window and hit code, and TearDown puts the earlier handler
// back. Most input goes to a child that covers the top window, which shows that the band wins over
// children. CaptionDragTest stays off the fixture, so there the window itself has to follow the
// mouse.
std::vector<std::pair<HWND, int>> g_requests;
void Record(HWND window, int hit) { g_requests.emplace_back(window, hit); }

// The child has the same 300 x 200 size as top and sits at its origin, so a point given in child
// coordinates names the same spot in top.
struct NonClientTest : ::testing::Test {
    CWnd top, child;
    WindowManagerRequestHandler previous = nullptr;
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The list is a global and would otherwise carry requests over from the test before.
        g_requests.clear();
        previous = SetWindowManagerRequestHandler(&Record);
        ASSERT_TRUE(top.CreateEx(0, nullptr, "frameless", WS_OVERLAPPED | WS_THICKFRAME | WS_VISIBLE, 50, 60, 300, 200,
                                 nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 1));
    }
    void TearDown() override {
        SetWindowManagerRequestHandler(previous);
        // TearDown also runs after a failed assertion in SetUp, when top may have no window yet.
        if (top.GetSafeHwnd()) top.DestroyWindow();
    }
};

TEST(BorderHitCodeTest, BandsCornersAndOutside) {
    // Right and bottom are exclusive: (99,49) is the last pixel inside and (100,25) is already
    // outside. The points at 2, 47 and 97 are the third pixel in from their edges, so the band
    // must be at least three pixels deep.
    const RECT r{0, 0, 100, 50};
    const struct {
        POINT p;
        int code;
    } cases[] = {
        {{0, 0}, HTTOPLEFT},     {{99, 0}, HTTOPRIGHT}, {{50, 2}, HTTOP},       {{0, 49}, HTBOTTOMLEFT},
        {{99, 49}, HTBOTTOMRIGHT}, {{50, 47}, HTBOTTOM}, {{2, 25}, HTLEFT},     {{97, 25}, HTRIGHT},
        {{50, 25}, HTCLIENT},    {{100, 25}, HTNOWHERE}, {{-1, 0}, HTNOWHERE},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, BorderHitCode(r, c.p)) << c.p.x << "," << c.p.y;
}

TEST_F(NonClientTest, PressOnTheBorderOverAChildStartsAResize) {
    SimulateMouseDown(&child, CPoint(1, 100));
    SimulateMouseUp(&child, CPoint(1, 100));
    ASSERT_EQ(1u, g_requests.size());
    // The request has to name the top window, although the press was delivered to the child.
    EXPECT_EQ(top.GetSafeHwnd(), g_requests[0].first);
    EXPECT_EQ(HTLEFT, g_requests[0].second);
    SimulateMouseDown(&child, CPoint(150, 100));  // inside: an ordinary press
    SimulateMouseUp(&child, CPoint(150, 100));
    EXPECT_EQ(1u, g_requests.size());
}

TEST_F(NonClientTest, CaptionRequestMovesAndMaximisedWindowsHaveNoBorder) {
    top.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    ASSERT_EQ(1u, g_requests.size());
    EXPECT_EQ(HTCAPTION, g_requests[0].second);
    child.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);  // a child asks nothing
    EXPECT_EQ(1u, g_requests.size());
    top.ShowWindow(SW_SHOWMAXIMIZED);
    RECT rc;
    top.GetWindowRect(&rc);
    // The window's own top-left corner would be HTTOPLEFT in a normal window; once maximised it
    // counts as client area.
    EXPECT_EQ(HTCLIENT, top.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left, rc.top)));
}

TEST_F(NonClientTest, TheBandShowsSizingCursorsOverChildren) {
    // Opposite corners share one diagonal cursor. The inside point comes last on purpose: it
    // follows a sizing cursor, so the arrow there shows that leaving the band resets it.
    const struct {
        POINT p;
        UINT cursor;
    } cases[] = {
        {{1, 100}, IDC_SIZEWE},   {{298, 100}, IDC_SIZEWE},   {{150, 1}, IDC_SIZENS},  {{150, 198}, IDC_SIZENS},
        {{1, 1}, IDC_SIZENWSE},   {{299, 199}, IDC_SIZENWSE}, {{298, 1}, IDC_SIZENESW}, {{1, 198}, IDC_SIZENESW},
        {{150, 100}, IDC_ARROW},
    };
    for (const auto& c : cases) {
        SimulateMouseMove(&child, c.p);
        EXPECT_EQ(c.cursor, GetCursorId(GetWindowCursor(child.GetSafeHwnd()))) << c.p.x << "," << c.p.y;
    }
    // A window class without a cursor gets the arrow back when it leaves the band.
    CWnd bare;
    ASSERT_TRUE(bare.Create(AfxRegisterWndClass(0), "bare", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 2));
    SimulateMouseMove(&bare, CPoint(1, 100));
    EXPECT_EQ(IDC_SIZEWE, GetCursorId(GetWindowCursor(bare.GetSafeHwnd())));
    SimulateMouseMove(&bare, CPoint(150, 100));
    EXPECT_EQ(IDC_ARROW, GetCursorId(GetWindowCursor(bare.GetSafeHwnd())));
    top.ShowWindow(SW_SHOWMAXIMIZED);  // no band while maximised
    CRect client;
    child.GetClientRect(&client);
    // Column 0 at half height would be the left sizing band if the window were not maximised.
    SimulateMouseMove(&child, CPoint(0, client.Height() / 2));
    EXPECT_EQ(IDC_ARROW, GetCursorId(GetWindowCursor(child.GetSafeHwnd())));
}

}  // namespace

// Without a window manager (off-screen) a caption drag moves the window
// itself, by the mouse's travel, until the button comes up; Esc puts it back.
TEST(CaptionDragTest, WithoutAWindowManagerTheWindowFollowsTheMouse) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    for (const bool escape : {false, true}) {
        CWnd tip;
        ASSERT_TRUE(tip.CreateEx(0, nullptr, "tip", WS_POPUP | WS_VISIBLE, 100, 120, 80, 60, nullptr, nullptr));
        // The button has to be down before the caption message arrives; the last part of this test
        // shows that a released press starts no drag.
        SimulateMouseDown(&tip, CPoint(10, 10));
        // Queued rather than called directly, so the moves run only after the message below has
        // started the drag. The lambda captures by reference, which holds because the queue is
        // drained before tip is destroyed.
        guitask::Post([&] {
            SimulateMouseMove(&tip, CPoint(30, 25));  // 20 right, 15 down
            SimulateMouseMove(&tip, CPoint(15, 15));  // 5 right, 5 down
            if (escape) SimulateKey(&tip, VK_ESCAPE);
            SimulateMouseUp(&tip, CPoint(15, 15));
        });
        tip.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
        ProcessPendingEvents();
        CRect at;
        tip.GetWindowRect(&at);
        // Each point is relative to the window where it stands by then, so the travels add up: 100
        // + 20 + 5 = 125 and 120 + 15 + 5 = 140. The size stays 80 x 60. With Esc the starting
        // rectangle returns, although the window had already moved.
        EXPECT_EQ(escape ? CRect(100, 120, 180, 180) : CRect(125, 140, 205, 200), at) << escape;
        // Both endings, release and Esc, must give up the mouse capture.
        EXPECT_EQ(nullptr, CWnd::GetCapture());
        tip.DestroyWindow();
    }
    // A press already released moves nothing.
    CWnd tip;
    ASSERT_TRUE(tip.CreateEx(0, nullptr, "tip", WS_POPUP | WS_VISIBLE, 100, 120, 80, 60, nullptr, nullptr));
    SimulateClick(&tip, CPoint(10, 10));
    tip.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CRect at;
    tip.GetWindowRect(&at);
    EXPECT_EQ(CRect(100, 120, 180, 180), at);
    tip.DestroyWindow();
}
