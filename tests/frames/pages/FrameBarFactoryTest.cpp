// The frame's side bars by kind: the same kind twice is the same bar while
// its window lives, a new one after it died; the frame's bars go together.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include "bars/DlgToolBarStatus.h"
#include "bars/IndexStatusBar.h"
#include "bars/dock/DlgToolBarPage.h"
#include "bars/tabs/NuvCoolTab.h"
#include "frames/DlgToolBarMain.h"
#include "frames/DlgToolBarRight.h"
#include "frames/FrameBarFactory.h"

using namespace pagetest;

namespace {

using FrameBarFactoryTest = PageFixture;

}  // namespace

TEST_F(FrameBarFactoryTest, TheSameKindGivesTheSameBarUntilItsWindowDies) {
    FrameBarMap* map = GetFrameBarMap(frame);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(CreateFrameDialogBar(nullptr, frame, nullptr, kRightBarKind), nullptr) << "no map: no bar";
    CControlBar* first = CreateFrameDialogBar(map, frame, nullptr, kRightBarKind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateFrameDialogBar(map, frame, nullptr, kRightBarKind), first);
    EXPECT_EQ(LookupWordMap(map, kRightBarKind), first);
    auto* right = dynamic_cast<CDlgToolBarRight*>(first);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetSide(), CDlgToolBarBase::kSideRight);
    EXPECT_TRUE(right->TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(right->BuildBarMenu().size(), 11u);
    EXPECT_EQ(CDlgToolBarRight::OfFrame(frame), right);

    // Its window dies: the kind is empty, and asked again a new bar comes.
    first->DestroyWindow();
    EXPECT_EQ(LookupWordMap(map, kRightBarKind), nullptr);
    CControlBar* second = CreateFrameDialogBar(map, frame, nullptr, kRightBarKind);
    ASSERT_NE(second, nullptr);
    const HWND secondWindow = second->GetSafeHwnd();
    EXPECT_TRUE(::IsWindow(secondWindow));
    EXPECT_EQ(CreateFrameDialogBar(map, frame, nullptr, 0x1007), nullptr) << "a kind not made here";

    // Taken out without its window, then all of the frame's bars go.
    EXPECT_TRUE(DestroyFrameDialogBar(map, kRightBarKind, FALSE));
    EXPECT_FALSE(DestroyFrameDialogBar(map, kRightBarKind, FALSE));
    EXPECT_TRUE(::IsWindow(secondWindow));
    (*GetFrameBarMap(frame))[kRightBarKind] = secondWindow;
    DestroyFrameBars(frame);
    EXPECT_FALSE(::IsWindow(secondWindow));
    EXPECT_EQ(LookupWordMap(GetFrameBarMap(frame), kRightBarKind), nullptr);
}

TEST_F(FrameBarFactoryTest, TheMainBarHoldsItsCommandButtonsAndThePageBarItsStrip) {
    FrameBarMap* map = GetFrameBarMap(frame);
    auto* main = dynamic_cast<CDlgToolBarMain*>(CreateFrameDialogBar(map, frame, nullptr, kMainBarKind));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSide(), CDlgToolBarBase::kSideLeft);
    EXPECT_FALSE(main->TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(main->GetCurrentSize(), CSize(30, 30));
    // Not resizable: no zoom entries and no zoom separator.
    EXPECT_EQ(main->BuildBarMenu().size(), 6u);
    CMainBarToolCtrl& buttons = main->GetToolBar();
    ASSERT_TRUE(::IsWindow(buttons.GetSafeHwnd()));
    const std::vector<int> wanted = {29878, 30013, 29849, 29862, 29981, 29974, 29864, 29874, 29869, 29870, 30006};
    std::vector<int> commands;
    for (int i = 0; i < buttons.GetButtonCount(); ++i) {
        TBBUTTON b{};
        if (buttons.GetButton(i, &b) && !(b.fsStyle & TBSTYLE_SEP)) commands.push_back(b.idCommand);
    }
    EXPECT_EQ(commands, wanted);
    EXPECT_EQ(buttons.GetButtonSize(), CSize(24, 24));

    auto* page = dynamic_cast<CDlgToolBarPage*>(CreateFrameDialogBar(map, frame, nullptr, kPageBarKind));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSide(), CDlgToolBarBase::kSideBottom);
    EXPECT_EQ(page->GetCurrentSize(), CSize(20, 20));
    CNuvCoolTab* strip = page->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(page->CreateTabStrip(), strip) << "made once";
    // The strip reaches two pixels above and three below the content.
    page->MoveWindow(0, 0, 300, 20);
    page->LayoutContent();
    CRect content;
    page->GetClientRect(&content);
    page->GetSizingRect(content, 0, CDlgToolBarBase::kContentArea);
    CRect placed;
    strip->GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(content.left, content.top - 2, content.right, content.bottom + 3));

    // The page bar's command 112 closes the main bar of the same frame (a
    // bar that cannot be resized closes to nothing) and opens it again.
    ASSERT_TRUE(main->IsBarOpen());
    page->ExecuteBarCommand(112);
    EXPECT_FALSE(main->IsBarOpen());
    EXPECT_EQ(main->GetSizeAcross(), 0);
    EXPECT_TRUE(main->GetStyle() & WS_VISIBLE) << "closed, still shown";
    page->ExecuteBarCommand(112);
    EXPECT_TRUE(main->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(main->IsBarOpen());
    EXPECT_EQ(main->GetSizeAcross(), 30);
    DestroyFrameBars(frame);
}

// The status bar and its second instance are bottom bars that cannot be
// resized, moved only to the top or the bottom, 20 pixels high without
// configuration; the index window reaches 3 pixels beyond the bar.
TEST_F(FrameBarFactoryTest, TheStatusBarsAreFixedBottomBarsOfTheirOwnKinds) {
    FrameBarMap* map = GetFrameBarMap(frame);
    auto* status = dynamic_cast<CDlgToolBarStatus*>(CreateFrameDialogBar(map, frame, nullptr, kStatusBarKind));
    ASSERT_NE(status, nullptr);
    auto* second = dynamic_cast<CDlgToolBarStatus*>(CreateFrameDialogBar(map, frame, nullptr, kSecondStatusBarKind));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, status);
    EXPECT_EQ(CreateFrameDialogBar(map, frame, nullptr, kStatusBarKind), status);
    EXPECT_EQ(status->GetSide(), CDlgToolBarBase::kSideBottom);
    EXPECT_FALSE(status->TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(status->GetCurrentSize().cy, 20);
    std::vector<CString> texts;
    for (const auto& entry : status->BuildBarMenu()) texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<CString>{"关闭", "", "位于上部", "位于下部"}));

    ASSERT_NE(status->CreateStatusWindows(nullptr), nullptr);
    frame->RecalcLayout();
    CRect bar, index;
    status->GetClientRect(&bar);
    EXPECT_EQ(bar.Height(), 20);
    status->GetIndexWindow()->GetWindowRect(&index);
    status->ScreenToClient(&index);
    EXPECT_EQ(index, CRect(0, -3, bar.right, 23));

    // Closed it keeps nothing across; opened it takes the configured height.
    status->ExecuteBarCommand(CDlgToolBarBase::kCmdClose);
    EXPECT_EQ(status->GetSizeAcross(), 0);
    status->ExecuteBarCommand(CDlgToolBarBase::kCmdOpen);
    EXPECT_EQ(status->GetSizeAcross(), 20);
    DestroyFrameBars(frame);
}
