// The HTML command dialog: its one tab shows the account form; the form's
// checks, and a submission that reaches the dialog through its page view's
// navigation as the add-user request.
#include "html/views/VqHtmlDlg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "html/views/HtmlCommandRecords.h"
#include "platform/ForeignPage.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

using D = CVqHtmlDlg;

// Keeps each outgoing record in `sent` instead of passing it to the frame, so a test can count the
// requests and read their bytes.
class RecordingHtmlDlg : public CVqHtmlDlg {
public:
    using CVqHtmlDlg::CVqHtmlDlg;
    std::vector<std::vector<BYTE>> sent;

protected:
    void SendToFrame(const std::vector<BYTE>& record) override { sent.push_back(record); }
};

class VqHtmlDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The constructor already creates the window: the handle is checked right after it, with
        // no separate Create call.
        dialog = new RecordingHtmlDlg(nullptr);
        ASSERT_TRUE(dialog->GetSafeHwnd());
        dialog->ShowDialogWindow(SW_SHOW);
        ProcessPendingEvents(30);
    }
    void TearDown() override {
        // Asks for the current dialog instead of using the `dialog` pointer, so nothing is
        // destroyed twice if a test has already closed the window.
        if (GetHtmlCommandDialog()) GetHtmlCommandDialog()->DestroyWindow();
    }
    // Sets the six text fields only. The department is a combo box, and a test that depends on it
    // has to select it separately.
    void Fill(const char* user, const char* password, const char* confirm, const char* limit, const char* overtime,
              const char* comment) {
        dialog->SetDlgItemText(D::IDC_USER, user);
        dialog->SetDlgItemText(D::IDC_PASSWORD, password);
        dialog->SetDlgItemText(D::IDC_CONFIRM, confirm);
        dialog->SetDlgItemText(D::IDC_LIMIT, limit);
        dialog->SetDlgItemText(D::IDC_OVERTIME, overtime);
        dialog->SetDlgItemText(D::IDC_COMMENT, comment);
    }
    // Sends the same WM_COMMAND a click on the button would. The events are pumped afterwards
    // because the request travels through the page view's navigation, and its effects are checked
    // only after this returns.
    void Submit() {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_SUBMIT, BN_CLICKED), 0);
        ProcessPendingEvents(50);
    }

    CWinApp app{"网页对话框测试"};
    RecordingHtmlDlg* dialog = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(VqHtmlDlgTest, TheAccountTabShowsTheFormInPlaceOfItsPage) {
    EXPECT_EQ(GetHtmlCommandDialog(), dialog);
    ASSERT_EQ(dialog->TabControl().GetItemCount(), 1);
    EXPECT_TRUE(dialog->IsFormShown());
    EXPECT_TRUE(dialog->GetDlgItem(D::IDC_USER)->IsWindowVisible());
    ASSERT_NE(dialog->View(), nullptr);
    // A second opening shows the same window.
    EXPECT_EQ(ShowHtmlCommandDialog(SW_SHOW), dialog);
}

TEST_F(VqHtmlDlgTest, TheFormRefusesMissingFieldsAndDifferingPasswords) {
    // Each row breaks one rule and leaves the rest valid, so the message identifies the check that
    // fired. In the second row the empty confirmation also differs from "pw", yet the box asks for
    // it to be entered again: the empty check comes before the comparison.
    const struct {
        const char *user, *password, *confirm, *limit, *overtime, *message;
    } cases[] = {
        {"", "pw", "pw", "1", "5", "请输入用户名!"},
        {"alice", "pw", "", "1", "5", "请再次输入密码!"},
        {"alice", "pw", "pw", "", "5", "请输入同时登录数!"},
        {"alice", "pw", "px", "1", "5", "两次输入的密码不一致!"},
    };
    for (const auto& c : cases) {
        // Boxes from the previous row would otherwise add up, and the count of exactly one below
        // would fail from the second row on.
        boxes.calls.clear();
        Fill(c.user, c.password, c.confirm, c.limit, c.overtime, "");
        Submit();
        ASSERT_EQ(boxes.calls.size(), 1u) << c.message;
        EXPECT_EQ(boxes.calls[0].text, c.message);
    }
    EXPECT_TRUE(dialog->sent.empty());
}

TEST_F(VqHtmlDlgTest, ASubmittedFormGoesOutAsTheAddUserRequest) {
    // With the department at index 1, the query carries NuvAddUsrCommand=2 and byte 18 of the
    // record holds 2.
    static_cast<CComboBox*>(dialog->GetDlgItem(D::IDC_DEPARTMENT))->SetCurSel(1);
    Fill("alice", "pw", "pw", "3", "20", "a&b=c");
    // The comment's own "&" and "=" are escaped as %26 and %3D; left bare, "a&b=c" would read as a
    // comment "a" followed by another parameter "b".
    EXPECT_EQ(dialog->AccountFormQuery(), "NuvAddUsrCommand=2&user=alice&password=pw&limit=3&overtime=20&comment=a%26b%3Dc");
    Submit();
    ASSERT_EQ(dialog->sent.size(), 1u);
    const std::vector<BYTE>& record = dialog->sent[0];
    ASSERT_EQ(record.size(), static_cast<size_t>(kAddUserRequestSize));
    EXPECT_EQ(LoadUnaligned<WORD>(record.data()), 0x0B30);
    EXPECT_EQ(record[18], 2);
    // The user name is read up to its terminating NUL from offset 23. The limit and overtime
    // further on are single bytes holding the numbers 3 and 20, not their digits.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 23)), "alice");
    EXPECT_EQ(record[56], 3);
    EXPECT_EQ(record[57], 20);
    EXPECT_TRUE(boxes.calls.empty());
}

// The server's file answer comes as a download report: only with the state
// 1024; kind 8 saves into the temporary folder and shows the first file.
TEST_F(VqHtmlDlgTest, AFileAnswerIsSavedAndItsFirstPageShown) {
    const std::string home = testsupport::MakeScratchDir("html-dialog-answer");
    ResetDirectoryCachesForTesting();
    SetProgramFolder(home.c_str());
    // The packet starts with 20 bytes: the kind in byte 0 and the file count as a 32-bit integer
    // at offset 16. Each entry is a 260-byte NUL-padded name plus a 4-byte length, 264 bytes in
    // all, and the file's bytes follow it.
    std::string packet(20, '\0');
    packet[0] = 8;
    const int32_t count = 1;
    std::memcpy(packet.data() + 16, &count, 4);
    std::string entry(260, '\0');
    std::memcpy(entry.data(), "page.htm", 8);
    const std::string body = "<html><head><title>下载页</title></head><body>x</body></html>";
    const int32_t n = static_cast<int32_t>(body.size());
    entry.append(reinterpret_cast<const char*>(&n), 4);
    packet += entry + body + '\0';
    CommNotify record;
    // The record only points into `packet`, so the string must be complete by now; a later append
    // could move its buffer and leave the pointer dangling.
    record.m_pData = reinterpret_cast<const BYTE*>(packet.data());
    record.m_dwReceived = static_cast<DWORD>(packet.size());
    record.m_dwTotal = record.m_dwReceived;
    record.m_state = 4;
    dialog->SendMessage(g_uMsgDownloadDataOther, 0, reinterpret_cast<LPARAM>(&record));
    const CString saved = GetDirectory(DIR_SELF_TEMP) + "page.htm";
    EXPECT_FALSE(files::Exists(saved.GetString())) << "not an answer of this dialog";
    // The same record is sent again with only its state changed, so the state alone decides
    // whether the file is stored.
    record.m_state = 1024;
    dialog->SendMessage(g_uMsgDownloadDataOther, 0, reinterpret_cast<LPARAM>(&record));
    ProcessPendingEvents(50);
    // A server's page: stored through the delivery gate, marked foreign.
    EXPECT_EQ(testsupport::ReadFileBytes(home + "SelfTemp/page.htm"), foreignpage::Mark(body));
    EXPECT_EQ(dialog->View()->GetLocationURL(), saved);
    // Directories looked up during this test lie under its scratch folder, so they are dropped
    // before another test asks for them.
    ResetDirectoryCachesForTesting();
}

}  // namespace
