// The least page-tab definition dialog and block wizard the quote tables
// run: what they show and what they give back after OK.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/table/DlgBlockWizard.h"
#include "grid/table/PimTabManageSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"

namespace {

// Runs a step at the first idle moment of the modal loop.
template <typename Dialog>
class Scripted : public Dialog {
public:
    std::function<void(Scripted&)> step;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KICKIDLE && step) {
            auto run = std::move(step);
            step = nullptr;
            run(*this);
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
};

class TabDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
};

TEST_F(TabDialogsTest, TheTabSetDialogEditsTheDefinitionsALineEach) {
    Scripted<CPimTabManageSet> dialog;
    dialog.m_entriesGiven = TRUE;
    dialog.m_entries = {"上证=82;100;1101;", "深证=82;100;1201;"};
    CString shown;
    dialog.step = [&](Scripted<CPimTabManageSet>& d) {
        d.GetDlgItemText(CPimTabManageSet::IDC_ENTRIES, shown);
        d.SetDlgItemText(CPimTabManageSet::IDC_ENTRIES, "  上证=82;100;1101;\r\n\r\n银行=82;200;1101;银行\r\n");
        d.SendMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, CString("上证=82;100;1101;\r\n深证=82;100;1201;\r\n"));
    EXPECT_EQ(dialog.m_entries, (std::vector<CString>{"上证=82;100;1101;", "银行=82;200;1101;银行"}));
}

TEST_F(TabDialogsTest, WithoutDefinitionsTheTabSetDialogKeepsOneName) {
    Scripted<CPimTabManageSet> dialog;
    dialog.m_entries = {"香港股市"};
    dialog.step = [](Scripted<CPimTabManageSet>& d) {
        d.SetDlgItemText(CPimTabManageSet::IDC_ENTRIES, "国内期货\r\n多余\r\n");
        d.SendMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_entries, std::vector<CString>{"国内期货"});
}

TEST_F(TabDialogsTest, TheBlockWizardGivesTheTypedNameTrimmedOrNothingOnCancel) {
    Scripted<CDlgBlockWizard> dialog;
    dialog.step = [](Scripted<CDlgBlockWizard>& d) {
        d.SetDlgItemText(CDlgBlockWizard::IDC_BLOCK, " 银行 ");
        d.SendMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_blockName, CString("银行"));
    Scripted<CDlgBlockWizard> cancelled;
    cancelled.step = [](Scripted<CDlgBlockWizard>& d) { d.SendMessage(WM_COMMAND, IDCANCEL); };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.m_blockName.IsEmpty());
}

}  // namespace
