// The customisable tool bar: buttons from command ids and one strip, the
// press handed to the main window, the customise dialog with its saved and
// reset layout, and the tips cut to the request's buffer.
#include "controls/CustomToolBarCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/ToolBarCustomizeDlg.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The command ids run on from kFirst, one for each of the three pictures in the strip.
constexpr UINT kStrip = 47001;
constexpr UINT kFirst = 47100;

// The application's main window, which notes each command id and reports it as handled.
class MainWindow : public CFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam is the command id; the high word can hold a notification code.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Holds the bar and records what reaches it apart from the reflected notices.
class Host : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class CustomToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Sends stored layouts to a scratch folder, so a test neither reads nor changes settings
        // kept elsewhere. TearDown sets it back.
        registry::SetStoreFolderForTesting(testsupport::MakeScratchDir("custombar"));
        main = new MainWindow;
        ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
        // The bar sends a press to the application's main window and not to its parent, so this
        // has to be set before any click.
        app.m_pMainWnd = main;
        ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 60), main, 1));
        // The part before the line break is the long prompt used for tips, the part after it the
        // short button text.
        RegisterStringResource(kFirst, "打开股票\n打开");
        RegisterStringResource(kFirst + 1, "保存页面\n保存");
        RegisterStringResource(kFirst + 2, "删除页面\n删除");
        // The strip is 72 x 24 pixels: three 24-pixel pictures side by side, one for each command.
        RegisterBitmapPixels(kStrip, 3 * 24, 24, std::vector<uint32_t>(3 * 24 * 24, 0xFF336699u));
        // The ids have to be in place before CreateToolBar, which makes the buttons from them.
        bar.m_commandIds = {kFirst, kFirst + 1, kFirst + 2};
        ASSERT_TRUE(bar.CreateToolBar(WS_CHILD | WS_VISIBLE | CCS_ADJUSTABLE, CRect(0, 0, 400, 40), &host, 7, kStrip,
                                      24, 24, 30, 30));
    }
    void TearDown() override {
        // Drops the step a test may have left, since its lambda refers to that test's locals.
        SetToolBarCustomizeStepForTesting(nullptr);
        app.m_pMainWnd = nullptr;
        if (IsWindow(main->m_hWnd)) main->DestroyWindow();
        registry::SetStoreFolderForTesting("");
    }
    // Reads the buttons back from the control in their present order. A separator added in the
    // customise dialog appears as 0.
    std::vector<int> Commands() const {
        std::vector<int> ids;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            TBBUTTON b{};
            bar.GetButton(i, &b);
            ids.push_back(b.idCommand);
        }
        return ids;
    }
    CPoint CentreOf(int index) const {
        CRect r;
        bar.GetItemRect(index, &r);
        return r.CenterPoint();
    }
    CWinApp app{"工具条"};
    MainWindow* main = nullptr;
    Host host;
    CCustomToolBarCtrl bar;
};

}  // namespace

TEST_F(CustomToolBarTest, ButtonsComeFromTheIdsAndAPressReachesTheMainWindowAtOnce) {
    EXPECT_EQ((std::vector<int>{47100, 47101, 47102}), Commands());
    TBBUTTON second{};
    ASSERT_TRUE(bar.GetButton(1, &second));
    // Each button takes the picture at its own position in the strip.
    EXPECT_EQ(1, second.iBitmap);
    EXPECT_EQ(TBSTATE_ENABLED, second.fsState);
    EXPECT_EQ(CSize(30, 30), bar.GetButtonSize());

    // Press and release are sent apart to show who hears what: the main window gets the command on
    // the press, the parent only on the release.
    SimulateMouseDown(&bar, CentreOf(1));
    EXPECT_EQ((std::vector<UINT>{47101}), main->commands);  // before the release
    SimulateMouseUp(&bar, CentreOf(1));
    EXPECT_EQ((std::vector<UINT>{47101}), host.commands);  // the control's own release notice

    EXPECT_TRUE(RenderWindowToPng(&bar, (testsupport::MakeScratchDir("custombar") + "custom_tool_bar.png").c_str()));
    // Three buttons 30 pixels wide end far left of 380, while the bar is 400 wide, so this point
    // hits the bar but no button.
    SimulateClick(&bar, CPoint(380, 15));  // beside every button
    EXPECT_EQ(1u, main->commands.size());
    EXPECT_EQ(-1, bar.HitTestButton(380, 15));
    EXPECT_EQ(47102, bar.HitTestButton(CentreOf(2).x, CentreOf(2).y));
}

TEST_F(CustomToolBarTest, CustomisingListsEveryCommandAndResetRestoresTheLayoutOfItsOpening) {
    std::vector<CString> listed;
    // The dialog is modal, so its checks run in a step called while it is open. The step has to
    // end the dialog itself, or the double click below would not return.
    SetToolBarCustomizeStepForTesting([&](CToolBarCustomizeDlg& dlg) {
        // The full strings of the commands; nothing is left to add but a separator.
        EXPECT_EQ((std::vector<CString>{"打开股票\n打开", "保存页面\n保存", "删除页面\n删除"}), dlg.CurrentTexts());
        EXPECT_EQ((std::vector<CString>{"分隔符"}), dlg.AvailableTexts());
        dlg.CurrentList()->SetCurSel(0);
        EXPECT_TRUE(dlg.RemoveSelected());
        // After the first removal the next command has moved up to index 0, so selecting 0 again
        // removes 47101 and leaves 47102.
        dlg.CurrentList()->SetCurSel(0);
        EXPECT_TRUE(dlg.RemoveSelected());
        // The bar follows each change at once, not only when the dialog closes.
        EXPECT_EQ((std::vector<int>{47102}), Commands());
        // Kept for the check after the dialog: the separator stays first, and the removed commands
        // follow it.
        listed = dlg.AvailableTexts();
        dlg.AvailableList()->SetCurSel(0);  // a separator in front of 删除
        dlg.CurrentList()->SetCurSel(0);
        // The new entry goes in front of the selected one, which gives {0, 47102}.
        EXPECT_TRUE(dlg.AddSelected());
        EXPECT_EQ((std::vector<int>{0, 47102}), Commands());
        dlg.CurrentList()->SetCurSel(1);
        // -1 moves the selected button one place towards the front.
        EXPECT_TRUE(dlg.MoveSelected(-1));
        EXPECT_EQ((std::vector<int>{47102, 0}), Commands());

        dlg.ResetBar();
        EXPECT_EQ((std::vector<int>{47100, 47101, 47102}), Commands());
        // The dialog is left with IDCANCEL, and a stored layout is still found afterwards.
        dlg.EndDialog(IDCANCEL);
    });
    SimulateDoubleClick(&bar, CPoint(380, 15));  // an adjustable bar opens the dialog
    EXPECT_EQ((std::vector<CString>{"分隔符", "打开股票\n打开", "保存页面\n保存"}), listed);
    EXPECT_TRUE(registry::GetBinary(registry::Root::CurrentUser, CCustomToolBarCtrl::kStateKey,
                                    CCustomToolBarCtrl::kStateValue));
}

TEST_F(CustomToolBarTest, ButtonInfoEndsBeyondTheIdsAndCopiesNoMoreThanTheBuffer) {
    // Filled with x so that the terminator found later must have been written by the call.
    char text[5] = {'x', 'x', 'x', 'x', 'x'};
    NMTOOLBARA nm{};
    nm.hdr = NMHDR{bar.GetSafeHwnd(), 7, TBN_GETBUTTONINFOA};
    // A position in the command list, not a command id: 1 gives 47101, and 3, one past the last,
    // is answered with 0, which ends the listing.
    nm.iItem = 1;
    nm.cchText = sizeof text;
    nm.pszText = text;
    EXPECT_EQ(1, host.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&nm)));
    // Only the short text after the line break is copied, not the prompt.
    EXPECT_EQ(std::string("保存"), std::string(text));  // 4 bytes and the terminator
    EXPECT_EQ(47101, nm.tbButton.idCommand);
    nm.iItem = 3;
    EXPECT_EQ(0, host.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&nm)));

    // Catches message boxes, so the help notice does not stop the test with a real one.
    MessageBoxRecorder boxes;
    nm.hdr.code = TBN_CUSTHELP;
    host.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&nm));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("Help not implemented!"), boxes.calls[0].text);
}

TEST_F(CustomToolBarTest, TipsAreThePromptCutTo79BytesOnACharacterBoundary) {
    struct Case {
        std::string prompt;
        std::string tip;
    };
    const std::string hundred(100, 'a');
    // 78 single bytes and then a character of more than one byte. A cut at 79 would keep only part
    // of that character, so it is dropped whole and 78 bytes remain.
    const std::string chinese = std::string(78, 'b') + "页面";  // 79 falls inside 页
    const Case cases[] = {
        {hundred + "\nshort", std::string(79, 'a')},
        {std::string(79, 'c'), std::string(79, 'c')},
        {chinese, std::string(78, 'b')},
        {"状态栏提示\n提示", "状态栏提示"},
    };
    // Ids apart from the bar's own three, and a new one for each case, so no earlier string can
    // answer.
    UINT id = 47200;
    for (const Case& c : cases) {
        RegisterStringResource(id, c.prompt.c_str());
        NMTTDISPINFO info{};
        info.hdr = NMHDR{nullptr, id, TTN_NEEDTEXTA};
        EXPECT_TRUE(bar.GetToolTipTextA(id, &info.hdr, nullptr));
        EXPECT_EQ(c.tip, std::string(info.lpszText)) << c.prompt;
        ++id;
    }
}

TEST_F(CustomToolBarTest, DamagedStoredLayoutsRestoreNothing) {
    CToolBarCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &host, 3));
    // One button and one separator, so both kinds go through saving and restoring.
    TBBUTTON buttons[2] = {{0, 11, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}, {0, 12, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0}};
    ASSERT_TRUE(plain.AddButtons(2, buttons));
    plain.SaveState(registry::Root::CurrentUser, "Software\\T", "Bar");
    const std::string good = *registry::GetBinary(registry::Root::CurrentUser, "Software\\T", "Bar");
    // The stored form is 8 bytes of head, a 4-character mark and a button count, followed by 14
    // bytes a button: 8 + 2 x 14 = 36.
    ASSERT_EQ(8u + 2 * 14, good.size());

    std::string countTooLarge = good;
    // Byte 4 is the low byte of the count: three buttons are claimed, but there is data for two.
    countTooLarge[4] = 3;
    // The other cases spoil the mark, leave out the count, lose or add one byte at the end, or
    // claim the largest count with no buttons behind it. The length has to match the count
    // exactly.
    const std::string damaged[] = {"", "TBS1", "XXXX" + good.substr(4), good.substr(0, good.size() - 1), good + "z",
                                   countTooLarge, "TBS1\xff\xff\xff\xff"};
    // Leaves one button, so a bad value that was restored all the same would change the number.
    plain.DeleteButton(0);
    for (const std::string& value : damaged) {
        registry::SetBinary(registry::Root::CurrentUser, "Software\\T", "Bad", value.data(), value.size());
        plain.RestoreState(registry::Root::CurrentUser, "Software\\T", "Bad");
        EXPECT_EQ(1, plain.GetButtonCount()) << value.size();
    }
    // The intact value does restore, bringing back the deleted button at index 0; so the refusals
    // above came from the damage and not from the call itself.
    plain.RestoreState(registry::Root::CurrentUser, "Software\\T", "Bar");
    EXPECT_EQ(2, plain.GetButtonCount());
    EXPECT_EQ(0, plain.CommandToIndex(11));
}

TEST_F(CustomToolBarTest, ATipIsAskedOfTheParentWhenTheControlDoesNotAnswer) {
    // A parent that answers tip requests only and returns FALSE for other notices, so those stay
    // unhandled.
    class TipHost : public CWnd {
    public:
        BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            if (info->hdr.code != TTN_NEEDTEXTA) return FALSE;
            // The size given to snprintf keeps the text within the request's own buffer and always
            // terminates it.
            std::snprintf(info->szText, sizeof info->szText, "按钮 %u", static_cast<unsigned>(info->hdr.idFrom));
            return TRUE;
        }
    } tipHost;
    ASSERT_TRUE(tipHost.Create(nullptr, "tips", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), main, 2));
    CToolBarCtrl plain;
    // The plain bar gets no tip text of its own, so the request has to go to its parent, which
    // builds the tip from the button's id 58.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, CRect(0, 0, 300, 30), &tipHost, 3));
    TBBUTTON button{0, 58, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
    plain.AddButtons(1, &button);
    CRect r;
    plain.GetItemRect(0, &r);
    SimulateMouseMove(&plain, r.CenterPoint());
    EXPECT_EQ(CString("按钮 58"), plain.ShownTipText());
    // Leaving the bar must take the tip down again, so the shown text is empty.
    SimulateMouseLeave(&plain);
    EXPECT_EQ(CString(), plain.ShownTipText());
}
