// The capture loop: who gets which message, how it ends, and the clamp of
// mouse positions to the clip rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

class CountingWnd : public CWnd {
public:
    explicit CountingWnd(DWORD visible = WS_VISIBLE) {
        CreateEx(0, nullptr, "captured", WS_POPUP | visible, 0, 0, 100, 100, nullptr, nullptr);
    }
    // The window is destroyed here, while the overrides and counters of this class still exist.
    ~CountingWnd() override { DestroyWindow(); }
    void OnMouseMove(UINT, CPoint) override { ++ownMoves; }
    void OnTimer(UINT_PTR) override { ++timers; }
    int ownMoves = 0;
    int timers = 0;
};

TEST(CaptureLoop, TakesMouseAndKeysOfItsWindowUntilTold) {
    CountingWnd window;
    window.SetCapture();
    RECT clip{10, 10, 50, 50};
    ClipCursor(&clip);
    std::vector<POINT> moves;
    std::vector<UINT> keys;
    int afterLoop = 0;
    // RunCaptureLoop blocks, so the input is posted beforehand and runs from inside the loop. The
    // task holds the locals by reference, so they must outlive it.
    guitask::Post([&] {
        window.PostMessage(WM_TIMER, 7);
        SimulateMouseMove(&window, POINT{5, 30});
        SimulateMouseMove(&window, POINT{70, 49});
        SimulateKey(&window, 'Q');
        SimulateMouseUp(&window, POINT{20, 20});
        // The button release has already ended the loop here, so the next move must raise ownMoves
        // by one and stay out of moves.
        const int before = window.ownMoves;
        SimulateMouseMove(&window, POINT{21, 21});  // after the loop: the window's own
        afterLoop = window.ownMoves - before;
    });
    // Returning true keeps the loop going; the button release returns false and ends it.
    RunCaptureLoop(&window, [&](const MSG& msg) {
        if (msg.message == WM_MOUSEMOVE) moves.push_back(POINT{LOWORD(msg.lParam), HIWORD(msg.lParam)});
        if (msg.message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(msg.wParam));
        return msg.message != WM_LBUTTONUP;
    });
    ClipCursor(nullptr);
    ProcessPendingEvents();
    ASSERT_EQ(moves.size(), 2u);
    // The clip's right and bottom edges are exclusive: x 5 becomes 10 and x 70 becomes 49, while y
    // 49 is already inside.
    EXPECT_EQ(moves[0].x, 10);  // clamped into the clip
    EXPECT_EQ(moves[1].x, 49);
    EXPECT_EQ(moves[1].y, 49);
    EXPECT_EQ(keys, std::vector<UINT>{'Q'});
    EXPECT_EQ(window.timers, 1);  // other messages dispatched as usual
    EXPECT_EQ(afterLoop, 1);
    EXPECT_FALSE(IsInCaptureLoop());
    ReleaseCapture();
}

TEST(CaptureLoop, EndsWhenTheCaptureMovesAndNeedsItToStart) {
    CountingWnd window, other(0);
    int calls = 0;
    // The callback counts its calls and always asks to go on, so only the capture can end these
    // loops.
    RunCaptureLoop(&window, [&](const MSG&) { return ++calls, true; });  // no capture: returns at once
    window.SetCapture();
    // Moving the capture from inside the loop ends it without a message for the callback, so calls
    // stays 0.
    guitask::Post([&] { other.SetCapture(); });
    RunCaptureLoop(&window, [&](const MSG&) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CWnd::GetCapture(), &other);
    ReleaseCapture();
}

}  // namespace
