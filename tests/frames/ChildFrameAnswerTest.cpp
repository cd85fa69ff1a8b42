// A page frame hands answers to its view; while a page file still opens the
// frame has no active view yet, and the first pane takes them.
#include "frames/ChildFrame.h"
#include "platform/ui/DocView.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

class RecordingPane : public CView {
public:
    int answers = 0;
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCommData) ++answers;
        return CView::WindowProc(message, wParam, lParam);
    }
};

// The frame's answer hand-over, reachable from the test.
class OpenChildFrame : public CChildFrame {
public:
    using CChildFrame::ForwardAnswer;
};

}  // namespace

TEST_F(MainFrameFixture, AnswersReachTheFirstPaneBeforeTheFrameHasAnActiveView) {
    auto* frame = NewChild<OpenChildFrame>();
    auto* pane = new RecordingPane;
    ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    ASSERT_EQ(nullptr, frame->GetActiveView());
    CommNotify record{};
    frame->ForwardAnswer(&record);
    EXPECT_EQ(1, pane->answers);

    frame->SetActiveView(pane);
    frame->ForwardAnswer(&record);
    EXPECT_EQ(2, pane->answers);
}
