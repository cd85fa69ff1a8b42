// The frame's side bars by kind: the same kind twice is the same bar while
// its window lives, a new one after it died; the frame's bars go together.
#include "PageFixture.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(CreateFrameDialogBar(map, frame, nullptr, 0x1004), nullptr) << "a kind not made here";

    // Taken out without its window, then all of the frame's bars go.
    EXPECT_TRUE(DestroyFrameDialogBar(map, kRightBarKind, FALSE));
    EXPECT_FALSE(DestroyFrameDialogBar(map, kRightBarKind, FALSE));
    EXPECT_TRUE(::IsWindow(secondWindow));
    (*GetFrameBarMap(frame))[kRightBarKind] = secondWindow;
    DestroyFrameBars(frame);
    EXPECT_FALSE(::IsWindow(secondWindow));
    EXPECT_EQ(LookupWordMap(GetFrameBarMap(frame), kRightBarKind), nullptr);
}
