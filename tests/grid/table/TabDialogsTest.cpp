// The least page-tab definition dialog and block wizard the quote tables
// run: what they show and what they give back after OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "grid/table/PimTabManageSet.h"
#include "grid/table/TableBaseWnd.h"
#include "pages/PageTableWindows.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"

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

class TabDialogsTest : public EnvironmentFixture {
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

TEST_F(TabDialogsTest, ANamedSetShowsItsTabsAndAChangedListBecomesTheUsersSet) {
    WriteSetting("ReportTab.ini", "[2000]\r\n港股=82;100;2101;\r\n创业板=82;100;2201;\r\n");
    struct Case {
        const char* name;
        const char* typedName;
        const char* typedTabs;  // null: left as shown
        const char* userFile;   // null: not written
    };
    const Case cases[] = {
        {"untouched", "香港股市", nullptr, nullptr},
        {"edited", "香港股市", "港股=82;100;2101;\r\n\r\n 主板=82;100;2102; \r\n",
         "[2000]\r\n港股=82;100;2101;\r\n主板=82;100;2102;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_setting + "ReportTabUsr.ini");
        Scripted<CPimTabManageSet> dialog;
        dialog.m_entries = {"香港股市"};
        CString shown;
        dialog.step = [&](Scripted<CPimTabManageSet>& d) {
            d.GetDlgItemText(CPimTabManageSet::IDC_SET_TABS, shown);
            d.SetDlgItemText(CPimTabManageSet::IDC_ENTRIES, c.typedName);
            if (c.typedTabs) d.SetDlgItemText(CPimTabManageSet::IDC_SET_TABS, c.typedTabs);
            d.SendMessage(WM_COMMAND, IDOK);
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, CString("港股=82;100;2101;\r\n创业板=82;100;2201;\r\n"));
        EXPECT_EQ(dialog.m_entries, std::vector<CString>{"香港股市"});
        if (!c.userFile) {
            EXPECT_FALSE(SettingExists("ReportTabUsr.ini"));
            continue;
        }
        EXPECT_EQ(ReadSetting("ReportTabUsr.ini"), c.userFile);
        // The user's set now replaces the shipped one.
        EXPECT_EQ(ReadReportTabSet("2000"), (std::vector<CString>{"港股=82;100;2101;", "主板=82;100;2102;"}));
        // The pages read a block's tab definition through the table operations.
        TableWindowOps previous = SetTableWindowOps({});
        InstallTableWindowOps();
        const auto definition = GetTableWindowOps().reportTabDefinition;
        SetTableWindowOps(std::move(previous));
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition("2000", "主板"), CString("82;100;2102;"));
        EXPECT_TRUE(definition("2000", "创业板").IsEmpty()) << "the user's set stands alone";
        EXPECT_TRUE(definition("2000", "主").IsEmpty());
    }
}

}  // namespace
