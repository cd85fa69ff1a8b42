// The close prompt's countdown and the password change's checks and record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/ProfileIni.h"
#include "dialogs/common/ClosePromptDlg.h"
#include "dialogs/common/DlgAgreement.h"
#include "dialogs/common/DlgChangePassword.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ClosePromptDlgTest, TheCountdownShowsWholeSecondsAndEndsWithOk) {
    // Dialogs need the UI runtime, so the test stops here if it can't be started.
    ASSERT_TRUE(AfxEnsureUiRuntime());
    // The time is in milliseconds and is shown cut down to whole seconds: 1500 reads as 1, and
    // what is left after one tick reads as 0.
    testsupport::ScriptedModal<CClosePromptDlg> dialog("程序需要升级。", 1500, nullptr);
    // Filled inside the step and checked after DoModal, because the controls can't be read once
    // the window is gone.
    CString shown, after;
    dialog.step = [&](CClosePromptDlg& d) {
        d.GetDlgItemText(CClosePromptDlg::IDC_MESSAGE, shown);
        RenderWindowToPng(&d, (testsupport::MakeScratchDir("closeprompt") + "close-prompt.png").c_str());
        // Built as a real click would arrive: the control id and BN_CLICKED in wParam, the
        // control's window in lParam. It has to come before the tick, which ends the dialog.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CClosePromptDlg::IDC_NO_MORE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CClosePromptDlg::IDC_NO_MORE)->GetSafeHwnd()));
        // Sent by hand, so nothing waits for the real timer. The tick ends the dialog, yet the
        // text can still be read below, as the window stays until the step returns.
        d.SendMessage(WM_TIMER, CClosePromptDlg::kCountdownTimer, 0);
        d.GetDlgItemText(CClosePromptDlg::IDC_MESSAGE, after);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK) << "the first tick of a 1.5 s prompt ends it";
    EXPECT_EQ(shown, CString("程序需要升级。等待时间: 1 秒"));
    EXPECT_EQ(after, CString("程序需要升级。等待时间: 0 秒"));
    // Read from the dialog object, which outlives its window.
    EXPECT_EQ(dialog.m_bNoMorePrompt, 1);
}

// The agreement shows the opener's caption and text in its rich edit, which
// has the focus; 同意 answers IDOK, 取消 IDCANCEL.
TEST(AgreementDlgTest, TheTextIsShownInTheFocusedRichEditAndAgreeAnswersOk) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    SetAgreementAnswer(nullptr);
    // Both buttons go through the same script with a fresh dialog each time, and Show must return
    // the id of the button pressed.
    for (const UINT button : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
        testsupport::ScriptedModal<CDlgAgreement> dialog(nullptr);
        CString caption, text;
        bool richEdit = false, focused = false;
        dialog.step = [&](CDlgAgreement& d) {
            d.GetWindowText(caption);
            // The cast looks at the C++ class behind the control, so a plain edit with the same id
            // would fail here.
            richEdit = dynamic_cast<CChatRichEd*>(d.GetDlgItem(CDlgAgreement::IDC_TEXT)) != nullptr;
            d.GetDlgItemText(CDlgAgreement::IDC_TEXT, text);
            focused = CWnd::GetFocus() == d.GetDlgItem(CDlgAgreement::IDC_TEXT);
            if (button == IDOK) RenderWindowToPng(&d, (testsupport::MakeScratchDir("agreement") + "agreement.png").c_str());
            d.SendMessage(WM_COMMAND, button, 0);
        };
        EXPECT_EQ(dialog.Show("资讯等级申请协议", "第一条 甲方\r\n第二条 乙方"), static_cast<int>(button));
        EXPECT_EQ(caption, CString("资讯等级申请协议"));
        EXPECT_TRUE(richEdit);
        EXPECT_TRUE(focused);
        // Each line is looked for on its own, so the test doesn't depend on how the rich edit
        // hands back the line break between them.
        EXPECT_NE(text.Find("第一条 甲方"), -1) << text.GetString();
        EXPECT_NE(text.Find("第二条 乙方"), -1) << text.GetString();
    }
}

// Run types one Entry into a fresh dialog and presses OK. What came of it is spread over three
// places: the returned id, the message boxes gathered in boxes, and the dialog's record copied
// into record.
class ChangePasswordTest : public ::testing::Test {
protected:
    // Once for the whole suite, before any test opens a dialog.
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    using Dialog = testsupport::ScriptedModal<CDlgChangePassword>;
    struct Entry {
        std::string user, oldPassword, newPassword, confirm;
    };
    // Fills the edits, presses OK; the result, the boxes and the focused edit.
    INT_PTR Run(const Entry& e, UINT* focused = nullptr) {
        Dialog dialog(nullptr);
        dialog.step = [&](Dialog& d) {
            d.SetDlgItemText(CDlgChangePassword::IDC_USER, e.user.c_str());
            d.SetDlgItemText(CDlgChangePassword::IDC_OLD_PASSWORD, e.oldPassword.c_str());
            d.SetDlgItemText(CDlgChangePassword::IDC_NEW_PASSWORD, e.newPassword.c_str());
            d.SetDlgItemText(CDlgChangePassword::IDC_CONFIRM, e.confirm.c_str());
            // SendMessage returns only after the dialog has handled OK, so its checks and any
            // message box are done by the next line.
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // An accepted entry has ended the dialog, so its window is gone or hidden and nothing
            // is left to cancel. In that case focused keeps the caller's value.
            if (!d.GetSafeHwnd() || !d.IsWindowVisible()) return;
            CWnd* focus = CWnd::GetFocus();
            if (focused) *focused = focus ? static_cast<UINT>(focus->GetDlgCtrlID()) : 0;
            // A refused entry leaves the dialog open; this cancel closes it, which is why such a
            // Run returns IDCANCEL.
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        const INT_PTR result = dialog.DoModal();
        // Copied out because the dialog is destroyed when Run returns.
        record = dialog.m_record;
        return result;
    }
    MessageBoxRecorder boxes;
    PasswordChangeRecord record{};
};

TEST_F(ChangePasswordTest, ANameOfSixtyFourBytesFillsItsFieldAndAnEmptyOldPasswordPasses) {
    // 64 bytes is the longest name accepted; the next test shows 65 refused.
    const std::string name(64, 'u');
    ASSERT_EQ(Run({name, "", "secret", "secret"}), IDOK);
    EXPECT_TRUE(boxes.calls.empty());
    // The length is given explicitly: a full field has no terminating zero, and reading it as a C
    // string would run on past its end.
    EXPECT_EQ(std::string(record.m_szUser, 64), name) << "no terminator";
    // The scrambled password may fill its field too, so strnlen stops at 64, and the expected
    // length is that of the scrambled text, cut to 64.
    EXPECT_EQ(std::string(record.m_szNewPassword, strnlen(record.m_szNewPassword, 64)).size(),
              std::min<size_t>(ScrambleText("secret").GetLength(), 64));
    EXPECT_NE(std::string(record.m_szNewPassword, 6), "secret") << "only the scrambled form travels";
}

TEST_F(ChangePasswordTest, EachCheckNamesItsFault) {
    // Each case breaks a single rule and names the message and the edit that must get the focus. A
    // name too long and an empty one share a message; two passwords that differ send the user back
    // to the first of them.
    struct Case {
        Entry entry;
        const char* box;
        UINT focus;
    } cases[] = {
        {{std::string(65, 'u'), "", "a", "a"}, "用户名不能为空或者长度超过最大长度!", CDlgChangePassword::IDC_USER},
        {{"", "", "a", "a"}, "用户名不能为空或者长度超过最大长度!", CDlgChangePassword::IDC_USER},
        {{"trader", "old", "", ""}, "密码不能为空或者长度超过最大长度!", CDlgChangePassword::IDC_NEW_PASSWORD},
        {{"trader", "old", "new1", "new2"}, "您输入的新密码不匹配,请重新输入!", CDlgChangePassword::IDC_NEW_PASSWORD},
    };
    for (const Case& c : cases) {
        // The recorder lives for the whole test, so it is emptied to make the count of one below
        // belong to this case alone.
        boxes.calls.clear();
        // Starts at 0 so that an entry accepted by mistake, where Run never sets it, can't pass
        // with the id of the case before.
        UINT focused = 0;
        EXPECT_EQ(Run(c.entry, &focused), IDCANCEL) << c.box;
        ASSERT_EQ(boxes.calls.size(), 1u) << c.box;
        EXPECT_EQ(boxes.calls[0].text, CString(c.box));
        EXPECT_EQ(boxes.calls[0].caption, CString("提示"));
        EXPECT_EQ(focused, c.focus) << c.box;
    }
}

}  // namespace
