// The firm's information dialog: the column tree and the reservation list
// from their answers, the preselected item, the checks before a reservation
// or feedback is sent, the offline state and the messages in order.
#include "info/service/DlgTwZiXunInfo.h"

#include <gtest/gtest.h>

#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "platform/Profile.h"
#include "tests/comm/CommFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/frames/info/InfoServiceTestSupport.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace infoservicetest;
using Dialog = testsupport::ScriptedModal<CDlgTwZiXunInfo>;

// Tables built on these names need rows of nine cells in the same order, which ColumnRow supplies.
// An answer with other columns is refused: the error test sends l_service_no alone and gets the
// mismatch message.
const std::vector<std::string> kColumnNames = {"l_service_no", "vc_service_name", "vc_service_site", "l_title",
                                               "vc_service_type", "vc_service_content", "l_color", "l_crc_zx",
                                               "extra"};

// The site code carries the nesting: "121" hangs under "12", and "12" under "1". The title cell is
// "1" for a column with titles and "0" for one without, and an empty content shows as 没有说明.
std::vector<std::string> ColumnRow(const char* number, const char* name, const char* site, const char* title,
                                   const char* content = "") {
    return {number, name, site, title, "1", content, "0", "0", "x"};
}

// Writes an item and its following siblings with a blank between them, and the children of each in
// brackets by recursion. A root 要闻 with the child 宏观, followed by 研究, gives "要闻(宏观) 研究"; a null
// item gives an empty string.
std::string Texts(CTreeCtrl& tree, HTREEITEM item) {
    std::string out;
    for (; item; item = tree.GetNextSiblingItem(item)) {
        out += tree.GetItemText(item).GetString();
        if (HTREEITEM child = tree.GetChildItem(item)) out += "(" + Texts(tree, child) + ")";
        if (tree.GetNextSiblingItem(item)) out += " ";
    }
    return out;
}

// A missing control also gives an empty text, so a comparison with "" does not prove that the
// control exists.
CString WindowText(CWnd& dialog, UINT id) {
    CString text;
    if (CWnd* item = dialog.GetDlgItem(id)) item->GetWindowText(text);
    return text;
}

class DlgTwZiXunInfoTest : public mainframetest::MainFrameFixture {
protected:
    // The base class goes first because home is used for the profile path. Connection 1 gets a
    // user and a nonzero handle, and the fake plugin reports a connection, so a test starts online
    // unless it clears isConnect before Run. A fatal failure here skips the test body, but
    // TearDown still runs.
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
        NewChild();
        CCommConnection* quotes = GetCommManager()->GetConnection(1);
        ASSERT_NE(quotes, nullptr);
        std::strcpy(quotes->Settings().m_szUser, "zhang");
        quotes->m_hHandle = 0x51;
        fake.plugin.isConnect = 1;
        GetInfoServiceTable().Reset();
    }
    void TearDown() override {
        // The lookup is checked again because SetUp may have stopped at this very connection. The
        // made-up handle is cleared before the base class takes the frame down.
        if (CCommConnection* quotes = GetCommManager()->GetConnection(1)) quotes->m_hHandle = 0;
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // Runs the dialog in the mode; step sees it after its first request.
    void Run(int mode, const std::function<void(Dialog&)>& step, int preselected = -1) {
        Dialog dialog(main);
        dialog.m_nMode = mode;
        dialog.m_nPreselected = preselected;
        // The step runs inside DoModal. A failed ASSERT in it returns from the step alone, so
        // EndDialog still follows and the modal loop ends instead of hanging the test.
        dialog.step = [&](Dialog& d) {
            step(d);
            d.EndDialog(IDCANCEL);
        };
        dialog.DoModal();
    }
    void Type(Dialog& d, UINT id, const char* text) { d.SetDlgItemText(id, text); }

    commtest::FakePluginScope fake;
    // Take hands over the requests gathered so far and empties the list, so a later Take shows
    // just what was sent in between.
    SentRequests sent;
};

TEST_F(DlgTwZiXunInfoTest, TheColumnTreeNestsBySiteCodeAndFeedbackHidesColumnsWithoutTitles) {
    const Rows rows = {ColumnRow("1", "要闻", "1", "1"), ColumnRow("11", "宏观", "11", "1"),
                       ColumnRow("12", "行业", "12", "0"), ColumnRow("121", "钢铁", "121", "1"),
                       ColumnRow("2", "研究", "2", "1", "研究员的报告")};
    // The same five rows serve both modes, so a difference in the tree comes from the mode and not
    // from the answer.
    for (const int mode : {1, 3}) {
        Run(mode, [&](Dialog& d) {
            const std::vector<SentRequest> requests = sent.Take();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].function, 20054);
            // The window handle travels as the key that ties the answer to this dialog; an answer
            // keyed to another window is ignored, as the error test shows.
            EXPECT_EQ(requests[0].key, HandleFromHwnd(d.GetSafeHwnd()));
            // SetUp has reset the service table, so no department is set and 10000 goes out. The
            // reservation test sets departNo to 7 and finds "7" in its request.
            EXPECT_EQ(Field(requests[0], "l_depart_no"), "10000");
            EXPECT_EQ(Field(requests[0], "vc_user_no"), "zhang");
            EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "正在更新数据...");
            Deliver(d, Table(d, 20054, kColumnNames, rows));
            CTreeCtrl& tree = d.Tree();
            // In mode 3 行业 is dropped for its title cell "0", and 钢铁 goes with its parent although
            // its own cell is "1". 研究 has site code "2" and therefore starts a second root.
            if (mode == 1) EXPECT_EQ(Texts(tree, tree.GetRootItem()), "要闻(宏观 行业(钢铁)) 研究");
            else EXPECT_EQ(Texts(tree, tree.GetRootItem()), "要闻(宏观) 研究") << "行业 and its child go";
            // Nothing preselected: the first root, with its description.
            EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "要闻");
            EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "名称: 要闻 \r\n说明: 没有说明");
            tree.SelectItem(tree.GetNextSiblingItem(tree.GetRootItem()));
            EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "名称: 研究 \r\n说明: 研究员的报告");
            EXPECT_FALSE(d.GetDlgItem(CDlgTwZiXunInfo::IDC_REFRESH)->IsWindowVisible());
        });
    }
}

TEST_F(DlgTwZiXunInfoTest, AReservationSelectsThePreselectedItemAndChecksTheContactFirst) {
    // Set before the dialog runs, so that the reservation sent on IDOK carries this department.
    GetInfoServiceTable().GetAccount().departNo = 7;
    Run(
        2,
        [&](Dialog& d) {
            std::vector<SentRequest> requests = sent.Take();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].function, 20105);
            // The request for the list carries number 0, while the reservation sent later carries
            // the number of the selected item.
            EXPECT_EQ(Field(requests[0], "l_reservation_no"), "0");
            EXPECT_EQ(WindowText(d, IDOK), "我要预约");
            // The preselected 5 is compared with l_reservation_no and is no position: it picks 乙,
            // the second of three rows. The columns stand in an order of their own here, with the
            // number in the middle.
            Deliver(d, Table(d, 20105, {"vc_comments", "l_reservation_no", "vc_reservation_name"},
                             {{"三号", "3", "甲"}, {"五号说明", "5", "乙"}, {"", "8", "丙"}}));
            CTreeCtrl& tree = d.Tree();
            EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "乙");
            EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "名称: 乙 \r\n说明: 五号说明");
            // A short telephone, then a bad e-mail: nothing is sent.
            Type(d, CDlgTwZiXunInfo::IDC_PHONE, "12345");
            // SendMessage returns after the handler has run, so requests and waiting messages can
            // be examined straight away.
            d.SendMessage(WM_COMMAND, IDOK);
            // Mending the telephone lets the next press reach the e-mail check, which fails on
            // "nobody" for want of an @. The two refusals thus give two different messages.
            Type(d, CDlgTwZiXunInfo::IDC_PHONE, "021-6543210");
            Type(d, CDlgTwZiXunInfo::IDC_MAIL, "nobody");
            d.SendMessage(WM_COMMAND, IDOK);
            EXPECT_TRUE(sent.Take().empty());
            Type(d, CDlgTwZiXunInfo::IDC_MAIL, "a;b,c@x.cn");
            d.SendMessage(WM_COMMAND, IDOK);
            requests = sent.Take();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].function, 20100);
            EXPECT_EQ(Field(requests[0], "l_depart_no"), "7");
            EXPECT_EQ(Field(requests[0], "l_reservation_no"), "5");
            EXPECT_EQ(Field(requests[0], "vc_tel_no"), "021-6543210");
            EXPECT_EQ(Field(requests[0], "vc_e_mail"), "a b c@x.cn");
            // An error_no of 0 counts as success and queues the third message.
            Deliver(d, Table(d, 20100, {"error_no", "error_info"}, {{"0", ""}}));
            const std::deque<CString> expected = {"请填写必要的联系电话,以便我们的工作人员及时与你联系",
                                                  "请填写正确的邮箱地址,以便我们的工作人员及时与你联系",
                                                  "预约成功,我们的工作人员将尽快与您联系"};
            // Messages are queued rather than shown at once, so a box does not block the handler
            // that raised it.
            EXPECT_EQ(d.WaitingMessages(), expected) << "every message waits its turn";
            // One kShowMessage shows one box, oldest first. Two of them show the telephone and the
            // e-mail message and leave the success message waiting.
            d.SendMessage(CDlgTwZiXunInfo::kShowMessage, 1);
            d.SendMessage(CDlgTwZiXunInfo::kShowMessage, 1);
            ASSERT_EQ(boxes.calls.size(), 2u);
            EXPECT_EQ(boxes.calls[0].text, expected[0]);
            EXPECT_EQ(boxes.calls[1].text, expected[1]);
            EXPECT_EQ(boxes.calls[1].caption, "预约功能申请");
        },
        5);
}

TEST_F(DlgTwZiXunInfoTest, FeedbackJoinsBothTelephonesAndStripsTheMail) {
    Run(3, [&](Dialog& d) {
        // Drops the request for the columns, so that the empty check after the refused feedback
        // speaks of the feedback alone.
        sent.Take();
        Deliver(d, Table(d, 20054, kColumnNames, {ColumnRow("9", "要闻", "1", "1")}));
        // The first focus after a selection empties the description for the feedback.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgTwZiXunInfo::IDC_DESCRIPTION, EN_SETFOCUS),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CDlgTwZiXunInfo::IDC_DESCRIPTION)->GetSafeHwnd()));
        EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "");
        // In this mode IDC_NAME takes a first telephone number and IDC_PHONE the mobile number;
        // the request joins them with a full-width comma.
        Type(d, CDlgTwZiXunInfo::IDC_NAME, "6543210");
        Type(d, CDlgTwZiXunInfo::IDC_PHONE, "16912345678");
        Type(d, CDlgTwZiXunInfo::IDC_MAIL, "a;b@x.cn");
        // Typed after the focus message, since that message would have emptied the text again.
        Type(d, CDlgTwZiXunInfo::IDC_DESCRIPTION, "好,很好;");
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(sent.Take().empty());
        // Asserted because back() on an empty deque is undefined.
        ASSERT_FALSE(d.WaitingMessages().empty());
        EXPECT_EQ(d.WaitingMessages().back(), "请填写正确的手机号码,以便我们的工作人员及时与你联系");
        // Both numbers have eleven digits, but 169 is refused as a beginning and 139 is accepted.
        // The other fields are not typed again, so the refused attempt must have left them in
        // place.
        Type(d, CDlgTwZiXunInfo::IDC_PHONE, "13912345678");
        d.SendMessage(WM_COMMAND, IDOK);
        const std::vector<SentRequest> requests = sent.Take();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].function, 20098);
        // The column is named by its service number 9, not by its site code 1.
        EXPECT_EQ(Field(requests[0], "l_service_no"), "9");
        EXPECT_EQ(Field(requests[0], "vc_tel_no"), "6543210，13912345678");
        // Here the semicolon is removed, whereas a reservation puts a blank in its place. The
        // advice text below does get blanks, also for the semicolon at its end.
        EXPECT_EQ(Field(requests[0], "vc_e_mail"), "ab@x.cn");
        EXPECT_EQ(Field(requests[0], "vc_advice"), "好 很好 ");
    });
}

TEST_F(DlgTwZiXunInfoTest, ServerErrorsAndForeignOrBrokenAnswers) {
    Run(1, [&](Dialog& d) {
        sent.Take();
        const Rows rows = {ColumnRow("1", "要闻", "1", "1")};
        // Another window's answer, a broken check value, a short head: nothing.
        std::string foreign = Table(*main, 20054, kColumnNames, rows);
        // This table is keyed to the main frame but handed to the dialog, so the key alone makes
        // the difference.
        Deliver(d, foreign);
        std::string broken = Table(d, 20054, kColumnNames, rows);
        // Flipping one bit is enough to make the check fail; the length and the rows stay as they
        // were.
        broken[20 + 12] ^= 1;
        Deliver(d, broken);
        std::string cut = Table(d, 20054, kColumnNames, rows);
        const int32_t shortLength = 16 + 10;
        // Just the four length bytes at offset 16 change, to 26. The full data still follows, so
        // the answer must be turned down for what it declares.
        std::memcpy(cut.data() + 16, &shortLength, 4);
        Deliver(d, cut);
        EXPECT_EQ(d.Tree().GetCount(), 0u);
        EXPECT_TRUE(d.WaitingMessages().empty());
        // A server error table, a parse failure with its prefix, a negative result.
        Deliver(d, Table(d, 20054, {"error_no", "error_info"}, {{"12", "权限不足"}}, 1));
        // A table of one column cannot fill the nine-column store, so the dialog reports the
        // mismatch.
        Deliver(d, Table(d, 20054, {"l_service_no"}, {{"1"}}));
        Deliver(d, Table(d, 20054, {"x"}, {{"拒绝服务"}}, -1));
        // With the result -1 the table's raw text becomes the message: one column, one row, the
        // column name and the cell, each closed by \x01. The literal is split because a digit
        // right after \x01 would be read as part of the hex escape.
        const std::deque<CString> expected = {"权限不足", "获取栏目...返回表结构,和内部存储表格不匹配",
                                              CString("1\x01" "1\x01" "x\x01" "拒绝服务\x01")};
        EXPECT_EQ(d.WaitingMessages(), expected);
    });
}

TEST_F(DlgTwZiXunInfoTest, OfflineTheDialogSaysSoInRedAndSendsNothing) {
    // The handle set in SetUp stays nonzero, so the plugin's answer alone puts the dialog offline.
    fake.plugin.isConnect = 0;
    Run(2, [&](Dialog& d) {
        EXPECT_TRUE(sent.Take().empty());
        EXPECT_EQ(WindowText(d, CDlgTwZiXunInfo::IDC_DESCRIPTION), "无法连接到服务器...");
        EXPECT_EQ(d.Description().m_crText, RGB(255, 0, 0));
        // The refresh button appears offline, the reverse of the first test, where the connection
        // stands.
        EXPECT_TRUE(d.GetDlgItem(CDlgTwZiXunInfo::IDC_REFRESH)->IsWindowVisible());
    });
}

TEST_F(DlgTwZiXunInfoTest, TheHelpBoxFollowsTheProfile) {
    const CString profile = GetMainProfilePath();
    // Missing: hidden, the tree reaches the help box's bottom.
    Run(1, [&](Dialog& d) {
        // This run must come before the profile is written. The hidden box keeps its rectangle,
        // which gives the bottom edge the tree is compared with.
        EXPECT_FALSE(d.Help().IsWindowVisible());
        CRect tree, help;
        d.Tree().GetWindowRect(&tree);
        d.Help().GetWindowRect(&help);
        EXPECT_EQ(tree.bottom, help.bottom);
    });
    WritePrivateProfileString("TW_ZXINFO_HELP", "YYKH_OPEN", "1", profile.GetString());
    // The doubled backslashes put the characters \r\n into the profile as plain text, and the
    // dialog turns them into a real line break.
    WritePrivateProfileString("TW_ZXINFO_HELP", "YYKH_INFO", "a\\r\\nb", profile.GetString());
    // The number is taken as a COLORREF, whose lowest byte is red: 0x0000FF is 255 and equals
    // RGB(255, 0, 0). Read as red-green-blue digits it would be blue.
    WritePrivateProfileString("TW_ZXINFO_HELP", "YYKH_COLOR", "0X0000FF", profile.GetString());
    Run(2, [&](Dialog& d) {
        EXPECT_TRUE(d.Help().IsWindowVisible());
        CString text;
        d.Help().GetWindowText(text);
        EXPECT_EQ(text, "a\r\nb");
        EXPECT_EQ(d.Help().m_crText, RGB(255, 0, 0));
    });
}

}  // namespace
