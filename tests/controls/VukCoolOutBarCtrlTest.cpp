// The outlook bar: header geometry and hit tests, opening folders by header,
// context menu and view toggle, the hosted child window, and renames.
#include "controls/VukCoolOutBarCtrl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The window the bar reports to. It records both parameters of each WM_USER + 1 message and
// returns the answer the test has set, which lets a case accept or refuse a request; other
// messages go to CWnd.
class Owner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> heard;
    LRESULT answer = 1;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_USER + 1) {
            heard.emplace_back(wParam, lParam);
            *result = answer;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

class OutBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 500, nullptr, nullptr));
        // Animation is masked out of the style so that a folder change takes its final layout at
        // once, and the cases can read rectangles straight after it.
        ASSERT_TRUE(bar.Create(WS_VISIBLE, RECT{0, 0, 200, 400}, &owner, 1, 0x1FC & ~CVukCoolOutBarCtrl::kAnimated));
        bar.SetOwner(&owner);
    }
    void TearDown() override {
        // The tracker outlives a test and may hold a reference to one of its locals, so it is
        // cleared before the next case.
        SetPopupTracker({});
        owner.DestroyWindow();
    }
    void AddThree() {
        bar.AddFolder("自选", 10);
        bar.AddFolder("板块", 11);
        bar.AddFolder("资讯", 12);
    }
    // A press on one point and the release on another, as the header's own
    // loop sees them.
    void PressAndRelease(CPoint down, CPoint up) {
        // The release is posted before the press because the header waits for it in its own loop
        // inside the press: posted afterwards, it would never be reached.
        guitask::Post([this, up] { SimulateMouseUp(&bar, up); });
        SimulateMouseDown(&bar, down);
    }
    Owner owner;
    CVukCoolOutBarCtrl bar;
};

}  // namespace

TEST_F(OutBarTest, HeadersStackAroundTheOpenFolderAndHitTheirButtons) {
    CRect client;
    bar.GetClientRect(&client);
    ASSERT_EQ(CRect(0, 0, 200, 400), client);
    CRect area;
    bar.GetInsideRect(area);
    EXPECT_EQ(client, area);  // no folders: no header
    AddThree();
    bar.SetSelFolder(1);
    CRect r;
    // Each header is 22 pixels high. Those up to and including the open folder stack from the top,
    // beginning at -1, and the later ones sit at the bottom, so with folder 1 open the space from
    // 43 to 378 is left for its content.
    const CRect expected[] = {{0, -1, 200, 21}, {0, 21, 200, 43}, {0, 378, 200, 400}};
    for (int i = 0; i < 3; ++i) {
        bar.GetFolderRect(i, r);
        EXPECT_EQ(expected[i], r) << i;
    }
    bar.GetInsideRect(area);
    EXPECT_EQ(CRect(0, 43, 200, 378), area);
    int index = -1;
    // Both points lie on headers: x 185 falls on the button at the right end of header 1, while x
    // 50 falls on the plain part of header 2.
    EXPECT_EQ(CVukCoolOutBarCtrl::kHitFolderButton, bar.HitTest(CPoint(185, 30), index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(CVukCoolOutBarCtrl::kHitFolder, bar.HitTest(CPoint(50, 390), index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(CVukCoolOutBarCtrl::kHitNone, bar.HitTest(CPoint(50, 200), index));
}

TEST_F(OutBarTest, ReleasingOverAnotherHeaderOpensItAndTellsTheOwner) {
    AddThree();
    // Whatever adding the folders may have sent is dropped, so the notice checked below belongs to
    // the click.
    owner.heard.clear();
    // The press is on the first header and the release on the last: the folder under the release
    // is the one that opens, and its index arrives as the second parameter.
    PressAndRelease(CPoint(50, 10), CPoint(50, 390));
    EXPECT_EQ(2, bar.GetSelFolder());
    ASSERT_FALSE(owner.heard.empty());
    EXPECT_EQ((std::pair<WPARAM, LPARAM>{5, 2}), owner.heard.back());
}

TEST_F(OutBarTest, OneHeaderViewShowsItsButtonAndKeepsItsFolderOnAClick) {
    AddThree();
    bar.SetSelFolder(1);
    // This pixel of the header's button is black in one arrow picture and not in the other, so it
    // tells which of them was drawn.
    const auto arrowInk = [this] { return RenderWindowToImage(&bar).ColorAt(184, 11) == RGB(0, 0, 0); };
    EXPECT_FALSE(arrowInk());  // the all-headers picture points up
    bar.ToggleFolderView(1);
    EXPECT_FALSE(bar.ShowsAllHeaders());
    EXPECT_TRUE(arrowInk());  // 28618 points down
    CRect area;
    bar.GetInsideRect(area);
    EXPECT_EQ(CRect(0, 22, 200, 400), area);
    // With all headers shown this point would be on folder 0. Now the only header there is that of
    // the open folder, so the selection stays at 1.
    PressAndRelease(CPoint(50, 10), CPoint(50, 10));
    EXPECT_EQ(1, bar.GetSelFolder());
    EXPECT_TRUE(RenderWindowToPng(&bar, (testsupport::MakeScratchDir("outbar") + "outlook_bar.png").c_str()));
}

TEST_F(OutBarTest, ContextMenuCannotOpenTheOpenFolderAndTheChildFollowsResizes) {
    CWnd child;
    // The child starts at 10 by 10 and without WS_VISIBLE, so its later size and visibility are
    // the bar's doing.
    ASSERT_TRUE(child.CreateEx(0, nullptr, "tree", WS_CHILD, RECT{0, 0, 10, 10}, &bar, 5));
    bar.AddFolder("自选", 10);
    bar.AddFolderWnd("板块", &child, 11, &owner);
    bar.SetSelFolder(1);
    CRect area, placed;
    bar.GetInsideRect(area);
    child.GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates and GetInsideRect the bar's own, so one has to be
    // converted before they can be compared.
    bar.ScreenToClient(&placed);
    EXPECT_EQ(area, placed);
    EXPECT_TRUE(child.IsWindowVisible());

    UINT openState = 0;
    // The tracker takes the place of the real popup: it reads the item's state while the menu
    // exists and returns 0, so no command is chosen.
    SetPopupTracker([&openState](const PopupRequest& request) {
        openState = request.menu->GetMenuState(CVukCoolOutBarCtrl::kCmdOpen, MF_BYCOMMAND);
        return 0u;
    });
    SimulateClick(&bar, CPoint(50, 30), VK_RBUTTON);  // the open folder's header
    EXPECT_TRUE(openState & MF_GRAYED);
    SimulateClick(&bar, CPoint(50, 10), VK_RBUTTON);  // another folder's header
    EXPECT_FALSE(openState & MF_GRAYED);

    // Nothing selects a folder again after the move, so the bar's own resize handling has to place
    // the child.
    bar.MoveWindow(0, 0, 180, 300);
    bar.GetInsideRect(area);
    child.GetWindowRect(&placed);
    bar.ScreenToClient(&placed);
    EXPECT_EQ(area, placed);
}

TEST_F(OutBarTest, RenamesAreAskedOfTheOwner) {
    AddThree();
    CVukCoolOutBarCtrl::RenameRecord record{2, "新闻"};
    owner.answer = 0;
    // The request goes to the bar, not the owner. The bar passes it on under the same message
    // number, which is why the owner's list ends with it.
    bar.SendMessage(WM_USER + 1, CVukCoolOutBarCtrl::kFolderRename, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(12u, bar.GetFolderData(2));
    owner.answer = 1;
    EXPECT_EQ(1, bar.SendMessage(WM_USER + 1, CVukCoolOutBarCtrl::kFolderRename, reinterpret_cast<LPARAM>(&record)));
    ASSERT_GE(owner.heard.size(), 2u);
    EXPECT_EQ(static_cast<WPARAM>(CVukCoolOutBarCtrl::kFolderRename), owner.heard.back().first);
}
