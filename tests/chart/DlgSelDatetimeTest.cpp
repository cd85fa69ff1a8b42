// The task settings dialog: one picker for a task without a start date,
// the start check, the answer that says whether anything changed, the two
// options that write through at once and the range the chooser hands in.
#include "chart/drawing/DlgSelDatetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/LargeSettings.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgSelDatetime>;
using D = CDlgSelDatetime;

// Builds a range of block entries in the order of the names given; the order matters to the last
// test.
std::vector<RangeEntry> Range(std::initializer_list<const char*> names) {
    std::vector<RangeEntry> range;
    for (const char* name : names) range.push_back(RangeEntry{name, RangeEntry::kBlock});
    return range;
}

// Sets the picker to midnight of the day, so that only the date differs between cases.
void SetDate(CDateTimeCtrl& picker, int y, int m, int d) { picker.SetTime(CTime(y, m, d, 0, 0, 0)); }

class DlgSelDatetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Dates are packed in decimal as year * 10000 + month * 100 + day, so 31 December 2024 is
        // 20241231.
        task.m_lEndDate = 20241231;
        task.m_lStartDate = 20240102;
    }
    // The dialog works on the fixture's task through a pointer, so a step can see changes while
    // the dialog is still open. The range may be null when a test does not need one.
    INT_PTR Run(std::vector<RangeEntry>* range, const std::function<void(Scripted&)>& step) {
        Scripted dialog(nullptr, &task, range);
        dialog.step = [&](Scripted& d) {
            step(d);
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal()) d.EndDialog(IDCANCEL);
        };
        return dialog.DoModal();
    }
    CLargeSettings task;
    MessageBoxRecorder boxes;
};

// IDOK here means there is something to act on, not merely that OK was pressed. An untouched task
// answers IDCANCEL when exact ex-rights is set, but IDOK when it is clear; a changed date answers
// IDOK in either place.
TEST_F(DlgSelDatetimeTest, OkAnswersWhetherAnythingChanged) {
    struct Case {
        const char* what;
        WORD flags;
        std::function<void(Scripted&)> change;
        INT_PTR answer;
    };
    const std::vector<Case> cases = {
        {"untouched, exact ex-rights clear", 0, [](Scripted&) {}, IDOK},
        {"untouched, exact ex-rights set", D::kExactExRights, [](Scripted&) {}, IDCANCEL},
        {"a new end date", D::kExactExRights, [](Scripted& d) { SetDate(d.m_end, 2024, 12, 30); }, IDOK},
        {"a new start date", D::kExactExRights, [](Scripted& d) { SetDate(d.m_start, 2024, 1, 3); }, IDOK},
        {"exact ex-rights unchecked", D::kExactExRights,
         [](Scripted& d) { d.CheckDlgButton(D::IDC_EXACT, BST_UNCHECKED); }, IDOK},
    };
    for (const Case& c : cases) {
        // OK writes into the task, so each case starts again from the same dates; otherwise one
        // case's new date would be the next one's untouched date.
        task.m_lEndDate = 20241231;
        task.m_lStartDate = 20240102;
        task.m_wKind = c.flags;
        EXPECT_EQ(Run(nullptr, [&](Scripted& d) {
            EXPECT_TRUE(d.m_start.IsWindowVisible());
            c.change(d);
            d.SendMessage(WM_COMMAND, IDOK);
        }), c.answer) << c.what;
    }
    EXPECT_EQ(task.m_lStartDate, 20240102);
    EXPECT_EQ(task.m_wKind & D::kExactExRights, 0) << "the last case cleared it";

    // A start on the end date is refused and the dialog stays.
    task.m_wKind = 0;
    Run(nullptr, [&](Scripted& d) {
        // Equal dates are already too late: the start has to lie before the end date 20241231. The
        // refused dialog stays open and Run cancels it.
        SetDate(d.m_start, 2024, 12, 31);
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(d.ContinueModal());
    });
    // The recorder lives as long as the fixture, so a count of one also shows that none of the
    // five cases above raised a box.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("起始时间设置错误。"));
    EXPECT_EQ(task.m_lEndDate, 20241231) << "nothing taken";
}

TEST_F(DlgSelDatetimeTest, ATaskWithoutStartShowsOnePickerWhereFromStood) {
    // A start date of 0 stands for a task without one, and must still be 0 after OK.
    task.m_lStartDate = 0;
    // With this flag set an untouched OK would answer IDCANCEL, so the IDOK expected below comes
    // from the new end date alone.
    task.m_wKind = D::kExactExRights;
    EXPECT_EQ(Run(nullptr, [&](Scripted& d) {
        EXPECT_FALSE(d.m_start.IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(D::IDC_FROM)->IsWindowVisible());
        CRect from, end;
        d.GetDlgItem(D::IDC_FROM)->GetWindowRect(&from);
        d.m_end.GetWindowRect(&end);
        // The end picker moves to the left edge of the hidden label and sits 3 pixels higher than
        // it.
        EXPECT_EQ(end.left, from.left);
        EXPECT_EQ(end.top, from.top - 3);
        // This start lies after the end date and would be refused if it were read, so an accepted
        // OK proves that the hidden picker is skipped.
        SetDate(d.m_start, 2030, 1, 1);  // hidden: not read
        SetDate(d.m_end, 2024, 12, 20);
        d.SendMessage(WM_COMMAND, IDOK);
    }), IDOK);
    EXPECT_EQ(task.m_lEndDate, 20241220);
    EXPECT_EQ(task.m_lStartDate, 0);
}

TEST_F(DlgSelDatetimeTest, OptionsWriteAtOnceAndTheRangeComesFromTheChooser) {
    std::vector<RangeEntry> range = Range({"上海", "银行"});
    task.m_wKind = D::kExactExRights;
    EXPECT_EQ(Run(&range, [&](Scripted& d) {
        CString text;
        d.GetDlgItemText(D::IDC_RANGE, text);
        EXPECT_EQ(text, "上海,银行");
        d.CheckDlgButton(D::IDC_ALL_MATCHES, BST_CHECKED);
        // CheckDlgButton only sets the state and sends no notification, so the click has to be
        // sent as well for the option to be written.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_ALL_MATCHES, BN_CLICKED), 0);
        EXPECT_EQ(task.m_wKind & D::kAllMatches, D::kAllMatches);
        // The chooser reads the range and hands back the same names in another order.
        const auto* held = reinterpret_cast<const std::vector<RangeEntry>*>(d.SendMessage(g_uMsgCompileData, 3, 0));
        // Message value 3 answers with the address of the range the dialog holds, and value 1
        // below hands in a new one. A failed assertion only leaves this step; Run then cancels the
        // dialog.
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->size(), 2u);
        std::vector<RangeEntry> chosen = Range({"银行", "上海"});
        // SendMessage returns after the handler has finished, so passing the address of a local
        // vector is enough.
        d.SendMessage(g_uMsgCompileData, 1, reinterpret_cast<LPARAM>(&chosen));
        d.GetDlgItemText(D::IDC_RANGE, text);
        EXPECT_EQ(text, "银行,上海");
        d.SendMessage(WM_COMMAND, IDCANCEL);
    }), IDCANCEL);
    EXPECT_EQ(task.m_wKind & D::kAllMatches, D::kAllMatches) << "kept after 取消";
    EXPECT_EQ(range[0].m_strText, "上海") << "the range changes only with OK";

    // Order alone does not count as a change, so the answer is IDCANCEL although OK was pressed.
    // The new order is still written back, so a caller cannot take IDCANCEL to mean that the range
    // is as it was.
    EXPECT_EQ(Run(&range, [&](Scripted& d) {
        std::vector<RangeEntry> chosen = Range({"银行", "上海"});
        d.SendMessage(g_uMsgCompileData, 1, reinterpret_cast<LPARAM>(&chosen));
        d.SendMessage(WM_COMMAND, IDOK);
    }), IDCANCEL) << "the same names are the same range";
    EXPECT_EQ(range[0].m_strText, "银行");
    // Dropping "上海" changes the set of names, so this time the answer is IDOK and one entry is
    // left.
    EXPECT_EQ(Run(&range, [&](Scripted& d) {
        std::vector<RangeEntry> chosen = Range({"银行"});
        d.SendMessage(g_uMsgCompileData, 1, reinterpret_cast<LPARAM>(&chosen));
        d.SendMessage(WM_COMMAND, IDOK);
    }), IDOK);
    EXPECT_EQ(range.size(), 1u);
}

}  // namespace
