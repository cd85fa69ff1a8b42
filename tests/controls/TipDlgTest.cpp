/*
 * Runs the tip dialog against a scratch program folder in which each case writes Setting/tips.txt
 * or leaves it out. The fixture also gives the application a profile file in that folder, so the
 * start-up switch saved by one dialog is there for the next. The cases then create or merely
 * construct CTipDlg objects one after another and compare the text they hold, since the place in
 * the file carries over from one dialog to the next.
 */
#include "controls/TipDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class TipDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        home = testsupport::MakeScratchDir("tips");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        files::CreateFolderTree(GetDirectory(DIR_SETTING, 0).view());
        // The application owns this name as malloc memory, so the old one is released with free
        // and the new one has to come from strdup, not from a string's own buffer.
        std::free(const_cast<char*>(app.m_pszProfileName));
        app.m_pszProfileName = strdup(path::FromNativeToSystem(home + "app.ini").c_str());
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    void WriteTips(const std::string& text) { testsupport::WriteFileBytes(home + "Setting/tips.txt", text); }
    CString Text(CTipDlg& dlg, UINT id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    void Next(CTipDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CTipDlg::IDC_NEXTTIP, BN_CLICKED), 0); }

    CWinApp app{"tips"};
    std::string home;
};

}  // namespace

TEST_F(TipDlgTest, MissingFileSaysSo) {
    CTipDlg dlg;
    ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
    EXPECT_EQ(Text(dlg, CTipDlg::IDC_HEADER), CString("Oops!"));
    EXPECT_EQ(Text(dlg, CTipDlg::IDC_TIPSTRING), CString("文件不存在！"));
    EXPECT_FALSE(dlg.GetDlgItem(CTipDlg::IDC_NEXTTIP)->IsWindowEnabled());
    dlg.DestroyWindow();
}

// Tabs part a line: the first field is the tip, the second the header, and what remains is the
// footer with its blanks and tabs dropped, so " 丙\t丁" becomes 丙丁. Both line endings are accepted.
TEST_F(TipDlgTest, LinesGiveTipHeaderAndFooterAndWrapAround) {
    WriteTips("第一条\r\n第二条\t标题\n甲\t乙\t 丙\t丁\n只有尾\t\t尾注\n");
    CTipDlg dlg;
    ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
    const struct {
        const char *tip, *header, *footer;
    } expected[] = {
        {"第一条", "您是否知道...", ""},
        {"第二条", "标题", ""},
        {"甲", "乙", "丙丁"},              // leading blanks and tabs leave the footer
        {"只有尾", "您是否知道...", "尾注"},  // an empty middle keeps the default header
        {"第一条", "您是否知道...", ""},      // from the start again
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Text(dlg, CTipDlg::IDC_TIPSTRING), CString(e.tip));
        EXPECT_EQ(Text(dlg, CTipDlg::IDC_HEADER), CString(e.header)) << e.tip;
        EXPECT_EQ(Text(dlg, CTipDlg::IDC_FOOTER), CString(e.footer)) << e.tip;
        Next(dlg);
    }
    dlg.DestroyWindow();
}

TEST_F(TipDlgTest, NextStartGoesOnAndANewerFileStartsAgain) {
    WriteTips("一\n二\n三\n");
    {
        CTipDlg dlg;
        ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
        Next(dlg);
        EXPECT_EQ(Text(dlg, CTipDlg::IDC_TIPSTRING), CString("二"));
        dlg.DestroyWindow();
    }
    {
        CTipDlg dlg;
        // This dialog is never created as a window: the constructor alone reads the next tip,
        // which follows the 二 the first dialog stopped at.
        EXPECT_EQ(dlg.m_strTip, CString("三"));
    }
    const CString tips = GetDirectory(DIR_SETTING, 0) + "tips.txt";
    // ModifiedTime counts seconds and the setter takes nanoseconds. Moving the time on by 60
    // seconds makes the file newer without a wait.
    ASSERT_TRUE(files::SetModifiedTimeNs(tips.view(), (*files::ModifiedTime(tips.view()) + 60) * 1000000000LL));
    CTipDlg dlg;
    EXPECT_EQ(dlg.m_strTip, CString("一"));
}

TEST_F(TipDlgTest, StartUpShowsTheTipUnlessSwitchedOff) {
    WriteTips("第一条\n");
    ShowTipOfTheDay();
    HWND shown = ::FindWindow(nullptr, "每日提示");
    ASSERT_NE(shown, nullptr);
    auto* dlg = static_cast<CTipDlg*>(CWnd::FromHandle(shown));
    EXPECT_EQ(Text(*dlg, CTipDlg::IDC_TIPSTRING), CString("第一条"));
    // Closing with the box cleared switches the tips off for the next start.
    dlg->CheckDlgButton(CTipDlg::IDC_STARTUP, BST_UNCHECKED);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(::FindWindow(nullptr, "每日提示"), nullptr);
    // The stored value is the reverse of the box: cleared saves 1. The default of 0 shows that the
    // 1 was really written.
    EXPECT_EQ(app.GetProfileInt("Tip", "StartUp", 0), 1u);
    ShowTipOfTheDay();
    EXPECT_EQ(::FindWindow(nullptr, "每日提示"), nullptr);
}
