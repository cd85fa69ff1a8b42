// The tool wait: which message ends it, that this one is taken away, and that
// everything before it is dispatched as usual.
#include <gtest/gtest.h>

#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/ToolWait.h"
#include "platform/ui/Wnd.h"

namespace {

class RecordingWnd : public CWnd {
public:
    RecordingWnd() { CreateEx(0, nullptr, "tool", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr); }
    ~RecordingWnd() override { DestroyWindow(); }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_RBUTTONDOWN || message == WM_KEYUP || message == WM_TIMER || message == WM_MOUSEMOVE ||
            message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_RBUTTONUP)
            seen.push_back(message);
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    std::vector<UINT> seen;
};

TEST(ToolWait, TheFirstMoveClickKeyOrRightReleaseIsTakenTheRestDispatched) {
    for (const UINT ending : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_RBUTTONUP}) {
        SCOPED_TRACE(ending);
        RecordingWnd window;
        guitask::Post([&] {
            window.PostMessage(WM_RBUTTONDOWN, 0, 0);  // none of the ending kinds: delivered
            window.PostMessage(WM_KEYUP, 'A', 0);
            window.PostMessage(WM_TIMER, 3, 0);
            window.PostMessage(ending, 0, 0);  // taken by the wait
            window.PostMessage(ending, 0, 0);  // after the wait: the window's own
        });
        RunToolWait();
        EXPECT_FALSE(IsInToolWait());
        ProcessPendingEvents();
        EXPECT_EQ(window.seen, (std::vector<UINT>{WM_RBUTTONDOWN, WM_KEYUP, WM_TIMER, ending}));
    }
}

TEST(ToolWait, NestedWaitsEndInnermostFirst) {
    RecordingWnd window;
    int innerEnded = 0;
    guitask::Post([&] {
        guitask::Post([&] {
            window.PostMessage(WM_LBUTTONDOWN, 0, 0);
            window.PostMessage(WM_LBUTTONUP, 0, 0);
        });
        RunToolWait();
        innerEnded = IsInToolWait() ? 1 : 0;  // the outer one still waits
    });
    RunToolWait();
    ProcessPendingEvents();
    EXPECT_EQ(innerEnded, 1);
    EXPECT_TRUE(window.seen.empty());
}

}  // namespace
