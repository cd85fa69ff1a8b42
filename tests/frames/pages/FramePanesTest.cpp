// The page frame's command view, selected pane and recent panes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ControlBar.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// A page that keeps what the frame tells it of the selection.
class SelectionPage : public CViewCutPage {
public:
    std::vector<LPARAM> selections;
    int OnPaneSelection(LPARAM value) override {
        selections.push_back(value);
        return 0;
    }
};

class FramePanesTest : public pagetest::PageFixture {};

TEST_F(FramePanesTest, NoViewNoCommandWindowAndNoMainView) {
    EXPECT_EQ(frame->GetCommandView(), nullptr);
    EXPECT_EQ(frame->GetActiveCutPage(), nullptr);
    EXPECT_EQ(frame->ActivatePage(nullptr), 0);
}

// A page switched to takes the frame's commands; a page in one of the
// frame's bars (the right-hand strip) leaves them where they were.
TEST_F(FramePanesTest, ASwitchedPageTakesTheCommandsUnlessItLiesInABar) {
    auto* first = NewPage(frame);
    auto* second = NewPage(frame);
    frame->m_hCurrentPage = first->GetSafeHwnd();
    EXPECT_EQ(frame->SwitchActiveView(second), 1);
    EXPECT_EQ(frame->GetActiveCutPage(), second);
    CControlBar bar;
    ASSERT_TRUE(bar.CreateBar(frame, WS_VISIBLE | CBRS_ALIGN_RIGHT, 0xE905));
    auto* strip = NewPage(&bar);
    frame->SwitchActiveView(strip);
    EXPECT_EQ(frame->GetSelectedPane(), strip);
    EXPECT_EQ(frame->GetActiveCutPage(), second);
    bar.DestroyWindow();
}

TEST_F(FramePanesTest, TheCurrentPageTakesCommandsUntilItIsGone) {
    auto* first = NewPage(frame);
    auto* second = NewPage(frame);
    frame->m_pMainView = first;
    frame->m_hCurrentPage = second->GetSafeHwnd();
    EXPECT_EQ(frame->GetCommandView(), second);
    EXPECT_EQ(frame->GetActiveCutPage(), second);
    second->DestroyWindow();
    EXPECT_EQ(frame->GetActiveCutPage(), first);  // the main view
    first->DestroyWindow();
    EXPECT_EQ(frame->m_pMainView, nullptr);  // forgotten with its window
    EXPECT_EQ(frame->GetCommandView(), nullptr);
}

TEST_F(FramePanesTest, SelectingAgainKeepsTheRecentPanesAndOnlyReplacedOnesAreListed) {
    auto* a = NewPage<SelectionPage>(frame);
    auto* b = NewPage<SelectionPage>(frame);
    frame->SetSelectedPane(a);
    frame->SetSelectedPane(a);
    frame->SetSelectedPane(b);
    EXPECT_EQ(frame->m_recentPanes, std::vector<CWnd*>{a});
    EXPECT_EQ(frame->GetRecentPane(0), a);
    EXPECT_EQ(frame->GetRecentPane(1), nullptr);
    EXPECT_EQ(frame->GetRecentPane(-1), nullptr);
    EXPECT_EQ(frame->GetSelectedPane(), b);
    EXPECT_EQ(frame->GetActiveView(), b);
    // Not the split page: nobody hears of the selection.
    EXPECT_TRUE(a->selections.empty());
    EXPECT_TRUE(b->selections.empty());
    // A pane that is gone is not given back.
    a->DestroyWindow();
    EXPECT_EQ(frame->GetRecentPane(0), nullptr);
}

TEST_F(FramePanesTest, OnTheSplitPageEveryLivePaneHearsTheSelection) {
    frame->m_nPageId = CVqChildFrame::kSplitPageId;
    auto* a = NewPage<SelectionPage>(frame);
    auto* b = NewPage<SelectionPage>(frame);
    auto* gone = NewPage<SelectionPage>(frame);
    for (CWnd* page : {static_cast<CWnd*>(a), static_cast<CWnd*>(b), static_cast<CWnd*>(gone)})
        frame->AddPageView(page->GetSafeHwnd());
    gone->DestroyWindow();
    frame->SetSelectedPane(b);
    EXPECT_EQ(a->selections, std::vector<LPARAM>{2});
    EXPECT_EQ(b->selections, std::vector<LPARAM>{2});
}

TEST_F(FramePanesTest, AViewOfAnotherFrameIsRefused) {
    CVqChildFrame* other = NewFrame();
    auto* foreign = NewPage(other);
    auto* own = NewPage(frame);
    EXPECT_FALSE(frame->SetActiveView(foreign, FALSE));
    EXPECT_TRUE(frame->SetActiveView(own, FALSE));
    EXPECT_EQ(frame->GetActiveView(), own);
}

TEST_F(FramePanesTest, ThePaneListTakesPageViewsOnce) {
    auto* page = NewPage(frame);
    frame->AppendPane(page);
    frame->AppendPane(page);
    frame->AppendPane(frame);  // not a page view
    ASSERT_EQ(frame->m_pPaneList->size(), 1u);
    EXPECT_EQ(frame->m_pPaneList->front(), page);
}

}  // namespace
