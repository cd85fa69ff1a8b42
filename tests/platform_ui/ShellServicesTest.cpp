/*
 * Checks the tray icon call, the work area, tooltips and the common dialogs without a user at the
 * screen. The tooltip tests build mouse messages by hand, pass them to RelayEvent and read the
 * outcome from ShownText. A callback text travels the other way: the tip notifies its owner, which
 * fills in the text. The dialog test puts its own service behind the dialog classes, so DoModal
 * returns at once with prepared answers, and restores the former service at the end. Tests that
 * create windows bring up the UI runtime first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/SystemTray.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinApp.h"

namespace {
// Answers TTN_NEEDTEXT with the tool id's text.
class ToolOwner : public CWnd {
public:
    int asked = 0;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        // Notification structures begin with an NMHDR, so the code may be read through this cast
        // before the real type is known. The other fields are touched only after the code has
        // matched.
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (info->hdr.code != TTN_NEEDTEXT) return FALSE;
        ++asked;
        // The text is copied into the structure's own fixed array, so no string of the owner has
        // to outlive the call. A text put here must fit the array with its terminator.
        std::strcpy(info->szText, "委比");
        return TRUE;
    }
};
}  // namespace

TEST(ShellServices, TrayIconNeedsATrayAndWorkAreaComesFromTheScreen) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "tray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    NOTIFYICONDATA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = w.GetSafeHwnd();
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE;
    nid.uCallbackMessage = WM_USER + 1;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << "off-screen there is no tray";
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &nid)) << "no icon to change";
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // work starts out zeroed, so a call that reported success but filled in nothing would fail
    // here.
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_GT(work.bottom - work.top, 0);
    w.DestroyWindow();
}

TEST(ShellServices, TooltipAsksForCallbackTextsAndHidesOnAPress) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    ToolOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    // With no rectangle and id 0 the whole owner window is the tool. LPSTR_TEXTCALLBACK stands in
    // place of a text and makes the tip ask the owner when it is about to show.
    ASSERT_TRUE(tip.AddTool(&owner, LPSTR_TEXTCALLBACK, nullptr, 0));
    // The mouse position travels in lParam as client coordinates. The screen point at the end of
    // the MSG stays zero.
    MSG move{owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {0, 0}};
    tip.RelayEvent(&move);
    EXPECT_EQ(owner.asked, 1);
    EXPECT_EQ(tip.ShownText(), CString("委比"));
    tip.RelayEvent(&move);
    EXPECT_EQ(owner.asked, 1) << "still over the same tool";
    MSG press{owner.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10), 0, {0, 0}};
    tip.RelayEvent(&press);
    EXPECT_TRUE(tip.ShownText().IsEmpty());
    tip.Activate(FALSE);
    tip.RelayEvent(&move);
    EXPECT_TRUE(tip.ShownText().IsEmpty()) << "inactive";
    owner.DestroyWindow();
}

// A tip a press or its time took away stays away while the mouse stays on
// its tool, and shows again once the mouse has left the tool and come back.
TEST(ShellServices, ATipGoneByAPressOrItsTimeComesBackOnlyAfterTheMouseLeft) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    // The rectangles meet at x 100, and a right edge is exclusive, so they don't overlap. The
    // moves below use x 20 and 30 for the first tool and x 150 for the second.
    const RECT left{0, 0, 100, 60}, right{100, 0, 200, 60};
    ASSERT_TRUE(tip.AddTool(&owner, "添加", &left, 1));
    ASSERT_TRUE(tip.AddTool(&owner, "删除", &right, 2));
    auto relay = [&](UINT message, int x) {
        MSG msg{owner.GetSafeHwnd(), message, 0, MAKELPARAM(x, 10), 0, {0, 0}};
        tip.RelayEvent(&msg);
    };
    struct Case {
        const char* what;
        std::function<void()> takeAway;
    } cases[] = {
        {"a press", [&] { relay(WM_LBUTTONDOWN, 20); }},
        {"a right press", [&] { relay(WM_RBUTTONDOWN, 20); }},
        {"its time", [&] {
             // The tip is already up when its time is cut to 30 ms, so the new time has to reach a
             // tip that is showing. Running the loop for 80 ms leaves room for a late timer.
             tip.SetDelayTime(TTDT_AUTOPOP, 30);
             ProcessPendingEvents(80);
         }},
    };
    for (const Case& c : cases) {
        // Ten seconds keep the tip from running out by itself during a round, so what hides it is
        // the case's own action.
        tip.SetDelayTime(TTDT_AUTOPOP, 10000);
        relay(WM_MOUSEMOVE, 20);
        ASSERT_EQ(tip.ShownText(), CString("添加")) << c.what;
        c.takeAway();
        EXPECT_TRUE(tip.ShownText().IsEmpty()) << c.what;
        EXPECT_FALSE(tip.IsWindowVisible()) << c.what;
        relay(WM_MOUSEMOVE, 30);
        EXPECT_TRUE(tip.ShownText().IsEmpty()) << "not again on the same tool after " << c.what;
        relay(WM_MOUSEMOVE, 150);
        EXPECT_EQ(tip.ShownText(), CString("删除")) << "another tool shows its tip after " << c.what;
        // The leave hides the second tool's tip and lets the next round begin with the mouse over
        // no tool.
        relay(WM_MOUSELEAVE, 150);
        EXPECT_TRUE(tip.ShownText().IsEmpty()) << "the mouse left the window";
    }
    relay(WM_MOUSEMOVE, 20);
    EXPECT_EQ(tip.ShownText(), CString("添加")) << "back on the first tool";
    owner.DestroyWindow();
}

// A tip under a tool at the screen's bottom right corner stays on the
// screen: moved left, and above the cursor.
TEST(ShellServices, ATipAtTheScreensCornerStaysOnTheScreen) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 100);
    ASSERT_GT(screenHeight, 100);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, screenWidth - 40, screenHeight - 20, 40, 20,
                               nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    ASSERT_TRUE(tip.AddTool(&owner, "配置..."));
    // Client point (30, 10) lies 10 pixels from the right and bottom edges of the screen, because
    // the owner is 40 by 20 and fills the corner.
    MSG move{owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 10), 0, {0, 0}};
    tip.RelayEvent(&move);
    ASSERT_EQ(tip.ShownText(), CString("配置..."));
    CRect place, tool;
    tip.GetWindowRect(&place);
    owner.GetWindowRect(&tool);
    // The tip is pushed left just until it touches the screen's edge. Being wider than the 10
    // pixels right of the cursor, it could not have started at the cursor and fitted.
    EXPECT_EQ(screenWidth, place.right);
    EXPECT_GT(place.Width(), 10);
    EXPECT_LE(place.bottom, tool.top + 10) << "above the cursor";
    EXPECT_GE(place.top, 0);
    owner.DestroyWindow();
}

namespace {
// Answers in place of the real dialogs. Like them, it hands its results back through the structure
// it was given: the colour in rgbResult, the font through lpLogFont.
class FontAnswer : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR& cc) override {
        cc.rgbResult = RGB(9, 8, 7);
        return TRUE;
    }
    BOOL ChooseFont(CHOOSEFONT& cf) override {
        EXPECT_STREQ(cf.lpLogFont->lfFaceName, "宋体");
        // Only the height is changed. The face name found afterwards in GetCurrentFont shows that
        // the fields left alone survive the trip.
        cf.lpLogFont->lfHeight = -16;
        return TRUE;
    }
    // FALSE is what a cancelled dialog returns, and CFileDialog turns it into IDCANCEL.
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return FALSE; }
};
}  // namespace

TEST(ShellServices, ColourAndFontDialogsGoThroughTheService) {
    FontAnswer answer;
    // The service is a local object, so the former one has to be back in place before answer goes
    // out of scope.
    ICommonDialogService* old = SetCommonDialogService(&answer);
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "宋体");
    lf.lfHeight = -12;
    CFontDialog font(&lf);
    ASSERT_EQ(font.DoModal(), IDOK);
    LOGFONT chosen{};
    font.GetCurrentFont(&chosen);
    EXPECT_EQ(chosen.lfHeight, -16);
    EXPECT_STREQ(chosen.lfFaceName, "宋体");
    // The starting colour differs from the service's answer, so GetColor can't pass by returning
    // what it was given.
    CColorDialog colour(RGB(1, 1, 1), CC_FULLOPEN);
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(9, 8, 7));
    CFileDialog file(TRUE);
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    SetCommonDialogService(old);
}
