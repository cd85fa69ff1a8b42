// The user-grade wizard: the loading chain of index, grades and services,
// the tables and the services matrix, the pages and their refusals, the
// agreement and the application it sends.
#include "info/service/ZiXunUserGrade.h"

#include <gtest/gtest.h>

#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "dialogs/common/DlgAgreement.h"
#include "platform/Profile.h"
#include "platform/ui/TestInput.h"
#include "tests/comm/CommFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/frames/info/InfoServiceTestSupport.h"

namespace {

using namespace infoservicetest;
using G = CZiXunUserGrade;

// The rows below follow this order, in which the upper index limit comes before the lower one. The
// wizard's own tables turn that round.
const std::vector<std::string> kGradeColumns = {
    "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name", "en_index_max", "en_index_min",
    "en_rank_fee", "en_rank_fee1", "en_rank_fee2", "en_rank_fee3", "l_rank_ts", "vc_agreement", "en_commision",
    "l_level"};
const Rows kGrades = {
    {"0", "1", "1", "3", "普通", "10", "0", "0", "0", "0", "0", "0", "协议一", "0", "1"},
    {"0", "2", "1", "3", "银卡", "50", "10", "1200", "700", "400", "0", "0", "银卡协议\x03第二行", "0", "2"},
    {"0", "3", "2", "3", "金卡", "500", "50", "3600", "2000", "1100", "0", "0", "", "0", "3"},
};
// These names and the ten values that ServiceRow returns must stay in the same order.
const std::vector<std::string> kServiceColumns = {"l_depart_no",   "l_rank_no",       "vc_rank_name",
                                                  "l_service_no",  "l_title",         "vc_service_name",
                                                  "vc_kind_link",  "vc_service_site", "vc_service_type",
                                                  "vc_service_content"};
// Title and site decide how a service appears: title "0" gives △ in the matrix and "1" gives ●,
// while site "11" marks a second-level service that gets no column. The description is the name
// followed by 说明.
std::vector<std::string> ServiceRow(const char* grade, const char* service, const char* title, const char* name,
                                    const char* site) {
    return {"0", grade, "", service, title, name, "", site, "1", std::string(name) + "说明"};
}
const Rows kServices = {ServiceRow("1", "101", "0", "要闻", "1"), ServiceRow("2", "101", "1", "要闻", "1"),
                        ServiceRow("2", "201", "1", "研究", "2"), ServiceRow("3", "102", "1", "宏观", "11")};

// A missing control gives an empty string, so a wrong id shows up as a failed comparison and not
// as a crash.
std::string Text(CWnd& w, UINT id) {
    CString text;
    if (CWnd* item = w.GetDlgItem(id)) item->GetWindowText(text);
    return text.GetString();
}

// The tests play the server: they take the requests the wizard has sent and deliver answer tables
// to it. Members are destroyed in reverse order, so the wizard goes before the request recorder
// and the plug-in it works with.
class ZiXunUserGradeTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
        NewChild();
        CCommConnection* quotes = GetCommManager()->GetConnection(1);
        ASSERT_NE(quotes, nullptr);
        // The handle and the plug-in's connected flag make the quote connection look alive, so
        // that the wizard's requests can go out.
        quotes->m_hHandle = 0x51;
        fake.plugin.isConnect = 1;
        GetInfoServiceTable().Reset();
        CInfoServiceTable::Account& account = GetInfoServiceTable().GetAccount();
        account.userNo = "zhang";
        account.gradeNo = "1";
        account.gradeName = "普通";
        account.assetMode = 1;
        account.memberMode = 1;
        // The account is filled in before the window is created, because creation already looks at
        // the modes and starts the loading chain.
        ASSERT_TRUE(wizard.Create(G::IDD, main));
    }
    void TearDown() override {
        if (wizard.GetSafeHwnd()) wizard.DestroyWindow();
        SetAgreementAnswer(nullptr);
        GetInfoServiceTable().Reset();
        if (CCommConnection* quotes = GetCommManager()->GetConnection(1)) quotes->m_hHandle = 0;
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // Take also empties the record, so each call returns only the requests sent since the last
    // one.
    std::vector<int16_t> Functions() {
        std::vector<int16_t> functions;
        for (const SentRequest& r : sent.Take()) functions.push_back(r.function);
        return functions;
    }
    // Brings a new wizard to page 0 by answering grades, services and index in turn. Requests sent
    // before and during the loading are thrown away, so a test afterwards sees only its own.
    void Load() {
        ProcessPendingEvents();
        sent.Take();
        Deliver(wizard, Table(wizard, 20012, kGradeColumns, kGrades));
        Deliver(wizard, Table(wizard, 20037, kServiceColumns, kServices));
        Deliver(wizard, Table(wizard, 20111, {"vc_answer", "vc_applicate_rank"}, {{"1", "1|9|x\x02" "3|2|银卡"}}));
        ProcessPendingEvents();
        sent.Take();
    }
    // SetCurSel does not notify the parent window, so the change message is sent by hand. Without
    // it the wizard would not learn of the choice.
    void Choose(UINT combo, int index) {
        wizard.Combo(combo)->SetCurSel(index);
        wizard.SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(wizard.Combo(combo)->GetSafeHwnd()));
    }
    void Click(UINT id) { wizard.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }

    commtest::FakePluginScope fake;
    SentRequests sent;
    CZiXunUserGrade wizard;
};

// Index and grades are asked for together, but services only after the grades have come. Page 0
// needs both the services and the index, and here the index comes last to show that the wizard
// waits for it.
TEST_F(ZiXunUserGradeTest, IndexAndGradesGoOutTogetherAndPageZeroWaitsForServicesAndIndex) {
    EXPECT_EQ(wizard.Page(), -1);
    EXPECT_EQ(Text(wizard, G::IDC_PAGE_TEXT), "正在下载相应数据.请耐心等待.....");
    ProcessPendingEvents();
    std::vector<SentRequest> requests = sent.Take();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].function, 20012);
    EXPECT_EQ(Field(requests[0], "l_rank_type"), "3");
    EXPECT_EQ(requests[1].function, 20111);
    EXPECT_EQ(Field(requests[1], "vc_user_no"), "zhang");
    EXPECT_EQ(Field(requests[1], "en_index"), "-1.000000");
    Deliver(wizard, Table(wizard, 20012, kGradeColumns, kGrades));
    EXPECT_EQ(Functions(), std::vector<int16_t>{20037});
    // Four rows are the header and the three grades. In each row the lower limit stands before the
    // upper one, the reverse of the order in the answer.
    ASSERT_EQ(wizard.Criteria().size(), 4u);
    EXPECT_EQ(wizard.Criteria()[3], (std::vector<std::string>{"金卡", "日均交易量", "50", "500"}));
    // The fees run from the shortest period to the longest, while the answer has them the other
    // way round: 1200, 700, 400.
    EXPECT_EQ(wizard.Fees()[2], (std::vector<std::string>{"银卡", "400", "700", "1200"}));
    // The byte \x03 in the agreement stands for a line break and becomes CRLF.
    EXPECT_EQ(wizard.Grades().at(2).m_text, "银卡协议\r\n第二行");
    CString first;
    wizard.Combo(G::IDC_GRADE_COMBO)->GetLBText(0, first);
    EXPECT_EQ(first, "金卡") << "the highest grade first";
    Deliver(wizard, Table(wizard, 20037, kServiceColumns, kServices));
    ProcessPendingEvents();
    EXPECT_EQ(wizard.Page(), -1) << "the index has not come";
    // 银卡 has both services with title "1" and shows ● twice. 普通 has 要闻 with title "0", hence △,
    // and ※ stands where a grade has no such service. 金卡 has only 宏观, whose site is "11", so its
    // row is all ※.
    const CatalogueTable matrix = {{"等级", "要闻", "研究"}, {"普通", "△", "※"}, {"银卡", "●", "●"}, {"金卡", "※", "※"}};
    EXPECT_EQ(wizard.Matrix(), matrix) << "the second-level service is not a column";
    Deliver(wizard, Table(wizard, 20111, {"vc_answer", "vc_applicate_rank"}, {{"1", "1|9|x\x02" "3|2|银卡"}}));
    ProcessPendingEvents();
    EXPECT_EQ(wizard.Page(), 0);
    // The index answer lists entries divided by \x02, with fields divided by bars. The entry of
    // type 3, the type the grades were asked for, is taken: grade 2, 银卡. The literal is split in
    // the source because the digit 3 would otherwise be read as part of the escape.
    EXPECT_EQ(GetInfoServiceTable().GetAccount().applicableGrades, "银卡\r\n2");
    EXPECT_EQ(Text(wizard, G::IDC_HIGHEST_GRADE), "您可申请最高等级：银卡");
    EXPECT_EQ(Text(wizard, G::IDC_PAGE_TITLE), "等级对应服务明细表");
    EXPECT_NE(Text(wizard, G::IDC_PAGE_TEXT).find("要闻:\r\n\t要闻说明"), std::string::npos);
    EXPECT_TRUE(wizard.GetDlgItem(G::IDC_NEXT)->IsWindowEnabled());
    EXPECT_FALSE(wizard.GetDlgItem(G::IDC_PREVIOUS)->IsWindowEnabled());
    EXPECT_TRUE(wizard.WaitingMessages().empty());
}

// Sends answers that are early, empty, of the wrong shape or marked as errors. The chain must go
// on where it can, and the messages must wait in the order in which they arose.
TEST_F(ZiXunUserGradeTest, AnEmptyGradeListStillAsksForServicesAndErrorsCarryTheirPrefix) {
    ProcessPendingEvents();
    sent.Take();
    // Services before any grades: the matrix has its header row alone.
    Deliver(wizard, Table(wizard, 20037, kServiceColumns, kServices));
    // Without grades there are no rows to fill, and the header alone remains.
    EXPECT_EQ(wizard.Matrix().size(), 1u);
    Deliver(wizard, Table(wizard, 20012, kGradeColumns, {}));
    EXPECT_EQ(Functions(), std::vector<int16_t>{20037});
    EXPECT_TRUE(wizard.Criteria().empty());
    EXPECT_EQ(wizard.Combo(G::IDC_GRADE_COMBO)->GetCount(), 0);
    // One column instead of the expected fifteen is reported as a table that does not fit.
    Deliver(wizard, Table(wizard, 20012, {"l_rank_no"}, {{"1"}}));
    // The last argument sets the kind of failure. With -1 the message is the whole table as text:
    // column count, row count, names and values, each closed by \x01. With 1 it is the error_info
    // field alone.
    Deliver(wizard, Table(wizard, 20111, {"error_no", "error_info"}, {{"7", "无此用户"}}, -1));
    Deliver(wizard, Table(wizard, 20111, {"error_no", "error_info"}, {{"7", "余额不足"}}, 1));
    const std::deque<CString> expected = {"验证等级...返回表结构,和内部存储表格不匹配",
                                          CString("2\x01" "1\x01" "error_no\x01" "error_info\x01" "7\x01" "无此用户\x01"),
                                          "余额不足"};
    // Compared before the pending events run, because showing the messages is what those events
    // do.
    EXPECT_EQ(wizard.WaitingMessages(), expected);
    ProcessPendingEvents();
    EXPECT_EQ(boxes.calls.size(), 3u) << "every message shows, in order";
    if (boxes.calls.size() == 3u) {
        EXPECT_EQ(boxes.calls[2].text, "余额不足");
    }
}

// Walks through each refusal before the one success: no grade chosen, agreement declined, question
// answered No. After each the wizard must be back on page 1.
TEST_F(ZiXunUserGradeTest, ApplyingNeedsAChoiceAConfirmationAndTheAgreement) {
    Load();
    ASSERT_EQ(wizard.Page(), 0);
    Click(G::IDC_NEXT);
    EXPECT_EQ(wizard.Page(), 1);
    EXPECT_EQ(Text(wizard, G::IDC_PAGE_TITLE), "等级对应费用明细表") << "membership was the last mode added";
    EXPECT_EQ(Text(wizard, G::IDC_NEXT), "申请");
    // Mode 2 without a grade: page 2 refuses.
    wizard.Combo(G::IDC_GRADE_COMBO)->SetCurSel(-1);
    Click(G::IDC_NEXT);
    EXPECT_EQ(wizard.Page(), 1);
    EXPECT_TRUE(boxes.calls.empty());
    // 银卡 for a quarter: asked, declined at the agreement, back on page 1.
    Choose(G::IDC_GRADE_COMBO, 1);
    // Period 0 is the quarter, the first fee column, which for 银卡 is 400.
    Choose(G::IDC_PERIOD_COMBO, 0);
    std::vector<CString> agreements;
    // Takes the place of the agreement dialog. The first call declines and later calls accept, and
    // the size of the vector tells how often the agreement was reached.
    SetAgreementAnswer([&](const CString& caption, const CString& text) {
        EXPECT_EQ(caption, "资讯等级申请协议");
        agreements.push_back(text);
        return agreements.size() == 1 ? IDCANCEL : IDOK;
    });
    boxes.QueueResult(IDYES);
    Click(G::IDC_NEXT);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text,
              "您选择的申请方式是：会员模式（元）\r\n您选择的申请等级是：银卡，缴费时间是季度，缴费金额为：400");
    // The agreement text is followed by the services of the chosen grade. For 银卡 these are the two
    // marked ● in the matrix.
    EXPECT_EQ(agreements.at(0), "银卡协议\r\n第二行\r\n\r\n您可浏览的栏目列表为：\r\n要闻:要闻说明\r\n研究:研究说明");
    EXPECT_EQ(wizard.Page(), 1);
    EXPECT_TRUE(sent.Take().empty());
    // No at the question: nothing more.
    boxes.QueueResult(IDNO);
    Click(G::IDC_NEXT);
    EXPECT_EQ(wizard.Page(), 1);
    // The count is unchanged, so No at the question ends the attempt before the agreement comes
    // up.
    EXPECT_EQ(agreements.size(), 1u);
    // Accepted: one application.
    Choose(G::IDC_GRADE_COMBO, 1);
    boxes.QueueResult(IDYES);
    Click(G::IDC_NEXT);
    const std::vector<SentRequest> requests = sent.Take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 20030);
    EXPECT_EQ(Field(requests[0], "c_fee_type"), "2");
    // The fee is the amount named in the question. The origin rank below is the account's present
    // grade 1, and the rank number is the chosen grade 2.
    EXPECT_EQ(Field(requests[0], "en_rank_fee"), "400");
    EXPECT_EQ(Field(requests[0], "c_application_type"), "3");
    EXPECT_EQ(Field(requests[0], "vc_origin_rank"), "1");
    EXPECT_EQ(Field(requests[0], "vc_rank_no"), "2");
    EXPECT_EQ(Field(requests[0], "c_state"), "2");
    EXPECT_EQ(Field(requests[0], "c_service_type"), "2");
    EXPECT_EQ(wizard.Page(), 2);
    EXPECT_FALSE(wizard.GetDlgItem(G::IDC_NEXT)->IsWindowEnabled());
    // An error_no of 0 means success even though the columns are those of an error answer.
    Deliver(wizard, Table(wizard, 20030, {"error_no", "error_info"}, {{"0", ""}}));
    EXPECT_EQ(wizard.Applied(), 1);
    ASSERT_FALSE(wizard.WaitingMessages().empty());
    EXPECT_EQ(wizard.WaitingMessages().back(), "恭喜您已成功升级银卡等级，下次登录时自动生效。");
    // A refused application returns to page 0.
    Deliver(wizard, Table(wizard, 20030, {"error_no", "error_info"}, {{"3", "已申请"}}, 1));
    EXPECT_EQ(wizard.Page(), 0);
}

// With both modes at -1 the wizard cannot yet tell which ways of applying to offer. It asks for
// the account first, and the grades follow only when that answer has come.
TEST_F(ZiXunUserGradeTest, UnknownModesAreAskedWithTheAccountFirst) {
    wizard.DestroyWindow();
    ProcessPendingEvents();
    sent.Take();
    CInfoServiceTable::Account& account = GetInfoServiceTable().GetAccount();
    // With no user number in the account, the request falls back to the user name of the quote
    // connection set below.
    account.userNo.clear();
    account.assetMode = account.memberMode = -1;
    CCommConnection* quotes = GetCommManager()->GetConnection(1);
    std::strcpy(quotes->Settings().m_szUser, "demo");
    CZiXunUserGrade second;
    ASSERT_TRUE(second.Create(G::IDD, main));
    EXPECT_EQ(second.Combo(G::IDC_MODE_COMBO)->GetCount(), 0);
    ProcessPendingEvents();
    std::vector<SentRequest> requests = sent.Take();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].function, 20056);
    EXPECT_EQ(Field(requests[0], "vc_user_no"), "demo") << "the quote login's user";
    EXPECT_EQ(requests[1].function, 20111);
    const std::vector<std::string> columns = {"l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name",
                                              "l_open_star", "l_date_zx", "l_hq_depart", "l_getzx_count",
                                              "l_getzx_date", "vc_remind_info", "l_pass", "l_falg",
                                              "l_zb_appliction", "l_vip_appliction", "vc_rank_no",
                                              "vc_applicate_rank"};
    Deliver(second, Table(second, 20056, columns,
                          {{"12", "u1", "张三", "", "", "", "", "", "", "", "", "", "0", "1", "3|2|银卡", ""}}));
    requests = sent.Take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 20012);
    // The department number comes from the account answer just delivered, which is why the grades
    // could not be asked for earlier.
    EXPECT_EQ(Field(requests[0], "l_depart_no"), "12");
    EXPECT_EQ(Text(second, G::IDC_CURRENT_GRADE), "您目前等级：银卡");
    EXPECT_EQ(Text(second, G::IDC_USER), "用户：u1");
    // In the answer l_zb_appliction is "0" and l_vip_appliction is "1", so one mode is left in the
    // list.
    ASSERT_EQ(second.Combo(G::IDC_MODE_COMBO)->GetCount(), 1);
    EXPECT_EQ(second.Combo(G::IDC_MODE_COMBO)->GetItemData(0), 2u) << "membership alone";
    second.DestroyWindow();
}

TEST_F(ZiXunUserGradeTest, TheAutoPromptBoxWritesTheProfile) {
    EXPECT_EQ(wizard.IsDlgButtonChecked(G::IDC_AUTO_PROMPT), static_cast<UINT>(BST_CHECKED));
    // CheckDlgButton changes the mark but notifies nobody, and the message sent by Click does not
    // change the mark. Both are needed to imitate a user's click.
    wizard.CheckDlgButton(G::IDC_AUTO_PROMPT, BST_UNCHECKED);
    Click(G::IDC_AUTO_PROMPT);
    // Clearing the box stores 1, so the number runs opposite to the mark. The default of 0 shows
    // that the value was really written.
    EXPECT_EQ(1, GetPrivateProfileInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, GetMainProfilePath().GetString()));
    // Code 54 of "ZOLPETR" asks for the index with its value.
    ProcessPendingEvents();
    sent.Take();
    // The record holds the code at byte 0 and the double at byte 8, with four zero bytes between
    // them.
    std::vector<BYTE> record(16, 0);
    const int32_t code = 54;
    const double value = 12.5;
    std::memcpy(record.data(), &code, 4);
    std::memcpy(record.data() + 8, &value, 8);
    // The size goes in wParam and the address in lParam. SendMessage returns only after the
    // handler has finished, so the local vector lives long enough.
    wizard.SendMessage(g_uMsgZolpetr, record.size(), reinterpret_cast<LPARAM>(record.data()));
    const std::vector<SentRequest> requests = sent.Take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Field(requests[0], "en_index"), "12.500000");
}

}  // namespace
