// The title bar's tool-bar dialog: its buttons, tips, the side-bar toggle,
// the help address and the commands handed to the main window.
#include "controls/TitleToolBarDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "frames/InfoTreeBar.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives the title bar's tool-bar dialog with simulated clicks and checks what comes out at its
// edges: commands, message boxes, opened addresses and button states. The main window here records
// each command id it receives and can answer update queries with "disabled" for chosen ids. The
// fixture makes that window the application's main window, points the program folder at a scratch
// directory and replaces the address opener with one that stores the address. Some tests clear the
// application's main window for a moment to see what the dialog does alone.
class MainWindow : public CFrameWnd {
public:
    std::vector<UINT> commands;
    // Commands whose update rule greys them.
    std::vector<UINT> greyed;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word holds the command id, the high word a notification code. Recording comes
        // before the base class call, so a command counts even if nothing handles it.
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        // The toolbar asks for a button's state through this same routing, with a CCmdUI in extra.
        // Returning TRUE marks the query as answered, so the base class cannot enable the button
        // again.
        if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra &&
            std::find(greyed.begin(), greyed.end(), id) != greyed.end()) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
};

class TitleToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        dir = testsupport::MakeScratchDir("titlebar");
        // Set before any window is made, so that settings are looked up in the scratch folder.
        SetProgramFolder(dir.c_str());
        main = new MainWindow;
        ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 500)));
        app.m_pMainWnd = main;
        // The opener captures this fixture, so TearDown must put the previous one back before the
        // fixture goes away.
        previous = SetAddressOpener([this](const CString& address) {
            opened.emplace_back(address.GetString());
            return TRUE;
        });
    }
    void TearDown() override {
        SetAddressOpener(previous);
        // Cleared first, so the application does not keep a pointer to a destroyed window.
        app.m_pMainWnd = nullptr;
        if (IsWindow(main->m_hWnd)) main->DestroyWindow();
        ResetDirectoryCachesForTesting();
    }
    // Clicks the centre of the button that carries the command. The click goes through the
    // toolbar's own mouse handling, so a greyed button can refuse it. The command must be on the
    // bar, as the index is not checked here.
    void Press(CTitleToolBarDlg& dlg, UINT command) {
        CRect r;
        dlg.m_wndToolBar.GetItemRect(dlg.m_wndToolBar.CommandToIndex(command), &r);
        SimulateClick(&dlg.m_wndToolBar, r.CenterPoint());
    }
    CWinApp app{"标题条"};
    std::string dir;
    MainWindow* main = nullptr;
    AddressOpener previous;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(TitleToolBarTest, ButtonsCarryTheirTextsAndTipsAndReachTheMainWindow) {
    CTitleToolBarDlg dlg(main);
    ASSERT_TRUE(dlg.Create(CTitleToolBarDlg::IDD, main));
    ASSERT_EQ(CTitleToolBarDlg::kButtonCount, dlg.m_wndToolBar.GetCount());
    EXPECT_EQ(CString("打开"), dlg.m_wndToolBar.GetButtonText(0));
    EXPECT_EQ(CString("服务"), dlg.m_wndToolBar.GetButtonText(17));
    EXPECT_EQ(CString("选择股票"), dlg.m_wndToolBar.GetTipText(0));
    EXPECT_EQ(CString(), dlg.m_wndToolBar.GetTipText(17));  // 服务 has none
    EXPECT_EQ(nullptr, dlg.m_wndToolBar.GetImageList());      // no bitmaps: text only
    Press(dlg, 30013);
    Press(dlg, 30451);
    // Compares the whole list, so an extra, repeated or reordered command fails too.
    EXPECT_EQ((std::vector<UINT>{30013, 30451}), main->commands);
    dlg.DestroyWindow();
}

TEST_F(TitleToolBarTest, TheWindowIs500WideAndSwallowsFileOpen) {
    CTitleToolBarDlg dlg(main);
    ASSERT_TRUE(dlg.Create(CTitleToolBarDlg::IDD, main));
    CRect rect;
    dlg.GetWindowRect(&rect);
    // Made 500 wide; its creation then keeps 2 pixels free at either side.
    EXPECT_EQ(rect.Width(), CTitleToolBarDlg::kWindowWidth - 4);
    // Without a main window to take it, File Open ends in the dialog's map.
    app.m_pMainWnd = nullptr;
    // TRUE means the command was handled, and the empty list below shows that the main window had
    // no part in it.
    EXPECT_TRUE(dlg.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(main->commands.empty());
    app.m_pMainWnd = main;
    dlg.DestroyWindow();
}

TEST_F(TitleToolBarTest, SideBarTogglesTheInformationTreeAndHelpOpensOnlyAConfiguredAddress) {
    CTitleToolBarDlg dlg(main);
    ASSERT_TRUE(dlg.Create(CTitleToolBarDlg::IDD, main));
    EXPECT_FALSE(IsInfoTreeBarVisible());
    Press(dlg, CTitleToolBarDlg::kSideBarCommand);
    EXPECT_TRUE(IsInfoTreeBarVisible());
    EXPECT_NE(main->GetDlgItem(kInfoTreeBarId), nullptr);
    // The second press also leaves the tree hidden again, as this test found it.
    Press(dlg, CTitleToolBarDlg::kSideBarCommand);
    EXPECT_FALSE(IsInfoTreeBarVisible());
    // The dialog carries out the toggle itself and does not pass it on as a command.
    EXPECT_TRUE(main->commands.empty());
    // A main window that is no frame has no information tree: it says so
    // instead of doing nothing.
    MessageBoxRecorder boxes;
    app.m_pMainWnd = nullptr;
    Press(dlg, CTitleToolBarDlg::kSideBarCommand);
    // Restored before the assertions, since a failing ASSERT leaves the test at once.
    app.m_pMainWnd = main;
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("“信息树”窗口尚未提供。"));
    EXPECT_TRUE(main->commands.empty());

    // The scratch folder has no help address yet, so the press opens nothing.
    Press(dlg, CTitleToolBarDlg::kHelpCommand);
    EXPECT_TRUE(opened.empty());
    // Written while the dialog is already open: the next press must pick it up without the dialog
    // being made again.
    WritePrivateProfileString("Url", "help", "http://h/?u=%username%&p=%password%",
                              (GetDirectory(DIR_SETTING) + "userCheckAddr.cfg").GetString());
    Press(dlg, CTitleToolBarDlg::kHelpCommand);
    ASSERT_EQ(1u, opened.size());
    // Position 0 means the address starts with the fixed part; only the placeholders may change.
    EXPECT_EQ(0u, opened[0].find("http://h/?u="));
    EXPECT_EQ(std::string::npos, opened[0].find("%username%"));
    // With 王 and x1, %username% becomes 王 and %password% becomes x1, while the rest of the address
    // stays as it was.
    EXPECT_EQ(CString("http://h/?u=王&p=x1"), SubstituteUserInUrl("http://h/?u=%username%&p=%password%", "王", "x1"));
    EXPECT_TRUE(RenderWindowToPng(&dlg, (testsupport::MakeScratchDir("title") + "title_toolbar.png").c_str()));
    dlg.DestroyWindow();
}

// A button greys as its command's update rule says (the menu's rule) and a
// press on it while greyed sends nothing.
TEST_F(TitleToolBarTest, AButtonGreyedByItsUpdateRuleIgnoresAPress) {
    constexpr UINT kExRights = 29925;
    CTitleToolBarDlg dlg(main);
    ASSERT_TRUE(dlg.Create(CTitleToolBarDlg::IDD, main));
    const int index = dlg.m_wndToolBar.CommandToIndex(kExRights);
    // A missing button would give a negative index and make the style checks and presses below
    // meaningless.
    ASSERT_GE(index, 0);
    main->greyed = {kExRights};
    // Changing the greyed list does not touch the bar by itself. This message makes the toolbar
    // query its buttons again, which reaches MainWindow::OnCmdMsg.
    dlg.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(dlg.m_wndToolBar.GetButtonStyle(index) & TBBS_DISABLED);
    Press(dlg, kExRights);
    EXPECT_TRUE(main->commands.empty());
    main->greyed.clear();
    dlg.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(dlg.m_wndToolBar.GetButtonStyle(index) & TBBS_DISABLED);
    Press(dlg, kExRights);
    // Exactly one entry: the press made while the button was greyed was dropped, not held back
    // until it was enabled.
    EXPECT_EQ((std::vector<UINT>{kExRights}), main->commands);
    dlg.DestroyWindow();
}
