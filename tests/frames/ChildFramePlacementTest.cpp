// A page frame's placement in a page file: eleven 32-bit values, of which
// the normal rectangle is applied on loading, brought back onto the screen
// (800 x 600 on a small screen, else 1024 x 768) when it lies off it.
#include <string>

#include "app/ui/WindowUtils.h"
#include "frames/FrameCaptionBar.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/TestInput.h"
#include "platform/Archive.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

std::string Placement(LONG left, LONG top, LONG right, LONG bottom) {
    const LONG values[11] = {44, 0, SW_SHOWNORMAL, -1, -1, -1, -1, left, top, right, bottom};
    return std::string(reinterpret_cast<const char*>(values), sizeof values);
}

CRect RectInParent(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    window->GetParent()->ScreenToClient(&rect);
    return rect;
}

}  // namespace

TEST_F(MainFrameFixture, APageFramesPlacementComesBackOntoTheScreen) {
    const int width = IsSmallScreen() ? 800 : 1024;
    const int height = IsSmallScreen() ? 600 : 768;
    struct Case {
        LONG left, top, right, bottom;
        CRect expected;
    } cases[] = {
        {1500, -5, 1800, 300, CRect(0, 0, width - 40, height - 130)},  // left and top off the screen
        {-20, 40, 300, 200, CRect(0, 40, width - 40, 200)},
        {30, 700 + height, 300, 900, CRect(30, 0, 300, height - 130)},
        {30, 40, 300, 200, CRect(30, 40, 300, 200)},  // on the screen: as stored
    };
    auto* frame = NewChild<CChildFrame>();
    for (const Case& c : cases) {
        CMemFile file(Placement(c.left, c.top, c.right, c.bottom));
        CArchive ar(&file, CArchive::load);
        frame->Serialize(ar);
        EXPECT_EQ(RectInParent(frame), c.expected) << c.left << "," << c.top;
    }
}

namespace {

// Records the caption presses its caption bar hands it.
class CaptionPressFrame : public CChildFrame {
public:
    int captionPresses = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION) ++captionPresses;
        return CChildFrame::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// Under frame mode 0x10 a page frame gets a caption bar along its top: a
// press on it drags the frame, a double click enlarges the frame to the
// main window and a second one puts it back.
TEST_F(MainFrameFixture, ThePageFramesCaptionBarDragsAndEnlargesItsFrame) {
    EXPECT_EQ(NewChild<CChildFrame>()->GetCaptionBar(), nullptr) << "not in the program's own modes";
    main->ApplyFrameStyleFlags(0x12);
    auto* frame = NewChild<CaptionPressFrame>();
    main->ApplyFrameStyleFlags(5);
    CFrameCaptionBar* bar = frame->GetCaptionBar();
    ASSERT_NE(bar, nullptr);
    frame->MoveWindow(30, 40, 400, 300);
    frame->RecalcLayout();
    CRect caption;
    bar->GetWindowRect(&caption);
    frame->ScreenToClient(&caption);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(caption, CRect(0, 0, client.right, CFrameCaptionBar::kHeight));

    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ProcessPendingEvents();
    EXPECT_EQ(frame->captionPresses, 1);

    const CRect before = RectInParent(frame);
    bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    CRect whole;
    main->GetWindowRect(&whole);
    main->ScreenToClient(&whole);
    EXPECT_EQ(RectInParent(frame), whole);
    bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(RectInParent(frame), before);
}
