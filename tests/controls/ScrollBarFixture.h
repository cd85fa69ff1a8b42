// A parent window that records the scroll notifications of its bars and,
// when asked, moves the bar by a line per arrow code as an owner would.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinApp.h"

namespace sbtest {

// One notification as the parent got it; pos is the value passed in, not the bar's position read
// back.
struct ScrollNote {
    UINT code;
    UINT pos;
};

class ScrollParent : public CWnd {
public:
    std::vector<ScrollNote> notes;
    bool followArrows = false;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override { Record(code, pos, bar); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override { Record(code, pos, bar); }
    size_t Count(UINT code) const {
        size_t n = 0;
        for (const ScrollNote& s : notes) n += s.code == code;
        return n;
    }

private:
    // The note is stored before the bar moves, and also when no bar is given. The horizontal
    // handler can share this code because SB_LINELEFT and SB_LINERIGHT have the same values as
    // SB_LINEUP and SB_LINEDOWN.
    void Record(UINT code, UINT pos, CScrollBar* bar) {
        notes.push_back({code, pos});
        if (!followArrows || !bar) return;
        if (code == SB_LINEUP) bar->SetScrollPos(bar->GetScrollPos() - 1);
        if (code == SB_LINEDOWN) bar->SetScrollPos(bar->GetScrollPos() + 1);
    }
};

// Range, page and position go in with one call, so the bar is never left with a new range and an
// old position.
inline void SetInfo(CScrollBar& bar, int min, int max, UINT page, int pos, BOOL redraw = FALSE) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0};
    bar.SetScrollInfo(&si, redraw);
}

class ScrollBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "bars", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    // Destroying the parent also destroys the child windows created in it.
    void TearDown() override { parent.DestroyWindow(); }
    ScrollParent parent;
};

}  // namespace sbtest
