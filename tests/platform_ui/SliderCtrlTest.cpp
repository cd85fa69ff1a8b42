// The trackbar: range and position through its messages, the mouse moving
// the thumb with the parent told, and the keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// The parent keeps the trackbar's notifications and scroll codes.
class SliderParent : public CWnd {
public:
    std::vector<UINT> notifications;
    std::vector<int> scrolls;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The lParam of WM_NOTIFY points to a structure that begins with NMHDR. For WM_HSCROLL the
        // low word of wParam is the scroll code. Both are only noted here and still go on to CWnd.
        if (message == WM_NOTIFY) notifications.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        if (message == WM_HSCROLL) scrolls.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SliderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 112, 20), &parent, 1009));
        slider.SetRange(0, 100);
    }
    // Destroying the parent window takes the slider's window with it, while both C++ objects are
    // still alive.
    void TearDown() override { parent.DestroyWindow(); }
    SliderParent parent;
    CSliderCtrl slider;
};

TEST_F(SliderCtrlTest, PositionsStayInsideTheRange) {
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 100);
    for (const auto& [set, got] : std::vector<std::pair<int, int>>{{50, 50}, {-5, 0}, {140, 100}, {100, 100}}) {
        slider.SetPos(set);
        EXPECT_EQ(slider.GetPos(), got) << set;
    }
    // The last pair left the position at 100, outside the new range, so it is pulled to the new
    // upper end.
    slider.SetRange(10, 20);
    EXPECT_EQ(slider.GetPos(), 20) << "a narrower range pulls the thumb in";
}

TEST_F(SliderCtrlTest, ThePressMovesTheThumbAndTheReleaseTellsTheParent) {
    // The channel runs from x 7 to 105: its ends are the range's ends.
    SimulateMouseDown(&slider, POINT{7, 10});
    EXPECT_EQ(slider.GetPos(), 0);
    // The channel is 98 pixels long, and x 56 is 49 pixels into it: 49 * 100 / 98 = 50.
    SimulateMouseMove(&slider, POINT{56, 10});
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_TRUE(parent.notifications.empty()) << "nothing until the release";
    // x 200 is beyond the slider's own width of 112. The drag goes on outside the window, and the
    // position stops at the range's end.
    SimulateMouseMove(&slider, POINT{200, 10});
    SimulateMouseUp(&slider, POINT{200, 10});
    EXPECT_EQ(slider.GetPos(), 100);
    EXPECT_EQ(parent.notifications, std::vector<UINT>{NM_RELEASEDCAPTURE});
    // Just the last code is compared, since the moves before it may have sent tracking codes of
    // their own.
    EXPECT_EQ(parent.scrolls.back(), TB_ENDTRACK);
    SimulateMouseMove(&slider, POINT{7, 10});
    EXPECT_EQ(slider.GetPos(), 100) << "a move without the button does nothing";
}

TEST_F(SliderCtrlTest, ArrowAndPageKeysStep) {
    slider.SetPos(50);
    slider.SetFocus();
    SimulateKey(&slider, VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 51);
    SimulateKey(&slider, VK_LEFT);
    SimulateKey(&slider, VK_LEFT);
    EXPECT_EQ(slider.GetPos(), 49);
    // A page is 20 steps here, from 49 to 69. The test sets no page size, so this is the control's
    // own for a range of 100.
    SimulateKey(&slider, VK_NEXT);
    EXPECT_EQ(slider.GetPos(), 69);
    EXPECT_TRUE(parent.notifications.empty());
}

}  // namespace
