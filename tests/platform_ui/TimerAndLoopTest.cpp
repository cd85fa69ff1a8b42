// Timers, modal loops and the idle step of the message loop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> fired;
    bool oneShot = false;
    // Notes each timer message that reaches the window. With oneShot set, the timer is killed from
    // inside its own handler, which must stop further firings.
    void OnTimer(UINT_PTR id) override {
        fired.push_back(id);
        if (oneShot) KillTimer(id);
    }
    LRESULT OnEnd(WPARAM code, LPARAM) {
        // Runs inside the loop it ends, as a posted message. The wParam it came with becomes the
        // value RunModalLoop returns.
        EndModalLoop(static_cast<int>(code));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, OnEnd)
END_MESSAGE_MAP()

bool Create(CWnd& w) { return w.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr) != FALSE; }

}  // namespace

TEST(Timer, SixtyFourBitIdsAndOneShotByKilling) {
    TimerWnd w;
    ASSERT_TRUE(Create(w));
    // The id has bits set above the low 32, so cutting it to 32 bits anywhere on the way would
    // change what comes back.
    const UINT_PTR bigId = static_cast<UINT_PTR>(0x1234567890ABCDEFull);
    w.oneShot = true;
    EXPECT_EQ(bigId, w.SetTimer(bigId, 10, nullptr));
    // 150 ms is room for many 10 ms periods, so a single firing shows that the kill took effect.
    ProcessPendingEvents(150);
    ASSERT_EQ(1u, w.fired.size());  // killed in its handler: fires once
    EXPECT_EQ(bigId, w.fired[0]);
    EXPECT_FALSE(w.KillTimer(bigId));
}

TEST(Timer, RepeatsUntilKilledAndStopsWithTheWindow) {
    TimerWnd w;
    ASSERT_TRUE(Create(w));
    w.SetTimer(7, 10, nullptr);
    ProcessPendingEvents(120);
    // Two firings are enough to show repeating. Timers may come late, so the twelve that 120 ms
    // could hold are not demanded.
    EXPECT_GE(w.fired.size(), 2u);
    w.DestroyWindow();
    const size_t n = w.fired.size();
    ProcessPendingEvents(60);
    EXPECT_EQ(n, w.fired.size());
}

TEST(Timer, CallbackTimersGetTheirProc) {
    // A lambda passed as a plain function pointer can't capture, so the list is static. It is
    // cleared because it would outlive one run of the test when tests are repeated.
    static std::vector<UINT_PTR> calls;
    calls.clear();
    TimerWnd w;
    ASSERT_TRUE(Create(w));
    w.SetTimer(3, 10, [](HWND, UINT msg, UINT_PTR id, DWORD) {
        if (msg == WM_TIMER) calls.push_back(id);
    });
    ProcessPendingEvents(60);
    w.KillTimer(3);
    EXPECT_FALSE(calls.empty());
    EXPECT_TRUE(w.fired.empty());  // the callback replaces WM_TIMER to the window
}

TEST(ModalLoop, EndsWithTheCodeAndNests) {
    TimerWnd outer, inner;
    ASSERT_TRUE(Create(outer));
    ASSERT_TRUE(Create(inner));
    // Neither loop ends with -99, so finding it at the end would mean the nested loop had not
    // returned.
    int innerResult = -99;
    struct Starter : CWnd {
        TimerWnd* inner;
        int* result;
        void OnTimer(UINT_PTR id) override {
            // The timer must go first. The nested loop dispatches timers too, and another firing
            // would start a further loop inside it.
            KillTimer(id);
            // Posted before the loop starts, the message waits in the queue until the nested loop
            // dispatches it and ends with 5.
            inner->PostMessage(WM_USER + 1, 5);
            *result = inner->RunModalLoop();
        }
    } starter;
    starter.inner = &inner;
    starter.result = &innerResult;
    ASSERT_TRUE(Create(starter));
    starter.SetTimer(1, 10, nullptr);
    // The outer loop ends only after the nested one has returned.
    outer.SetTimer(2, 80, [](HWND h, UINT, UINT_PTR id, DWORD) {
        KillTimer(h, id);
        PostMessage(h, WM_USER + 1, 9, 0);
    });
    // At about 10 ms the starter runs the nested loop to its end, and at about 80 ms the outer
    // timer posts the message that ends this one with 9.
    EXPECT_EQ(9, outer.RunModalLoop());
    EXPECT_EQ(5, innerResult);
}

namespace {
class IdleApp : public CWinApp {
public:
    std::vector<LONG> counts;
    BOOL OnIdle(LONG count) override {
        counts.push_back(count);
        // TRUE asks for another idle round with the count raised by one. Counts 0 and 1 do so and
        // 2 does not.
        return count < 2;  // three rounds, then wait for the next message
    }
};
}  // namespace

TEST(MessageLoop, IdleRunsWhenTheQueueEmptiesAndRestartsAfterAMessage) {
    IdleApp app;
    TimerWnd w;
    ASSERT_TRUE(Create(w));
    // Messages left from creating the window start idle rounds of their own. They are drained and
    // their counts dropped before the message under test is posted.
    ProcessPendingEvents(30);
    app.counts.clear();
    w.PostMessage(WM_USER + 2);  // any message restarts the count
    ProcessPendingEvents(30);
    ASSERT_GE(app.counts.size(), 3u);
    // Only the first three counts are compared, since another message within the 30 ms would start
    // the count again at 0.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), std::vector<LONG>(app.counts.begin(), app.counts.begin() + 3));
    const size_t n = app.counts.size();
    ProcessPendingEvents(30);
    EXPECT_EQ(n, app.counts.size());  // idle stays quiet without new messages
}
