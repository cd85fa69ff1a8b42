// The system settings sheet: its nine pages in order and the page it opens
// on for a position, a page id, or an id no page bears.
#include "controls/SystemSetProSheet.h"

#include <gtest/gtest.h>

#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

TEST(SystemSetProSheetTest, StartPageIsAPositionAPageIdOrTheFirst) {
    const struct {
        UINT start;
        int position;
    } cases[] = {{130, 0}, {30853, 1}, {10020, 5}, {30849, 6}, {10091, 7}, {10021, 0}, {3, 3}, {9, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.position, CSystemSetProSheet::StartPosition(c.start)) << c.start;
}

TEST(SystemSetProSheetTest, TheSheetShowsItsPagesInOrderAndOpensOnTheNamedOne) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    testsupport::ScriptedModal<CSystemSetProSheet> sheet(nullptr, 10020);
    int active = -1, count = 0;
    CString caption;
    sheet.step = [&](testsupport::ScriptedModal<CSystemSetProSheet>& s) {
        active = s.GetActiveIndex();
        count = s.GetPageCount();
        s.GetWindowText(caption);
        s.SendMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ(5, active);
    EXPECT_EQ(9, count);
    EXPECT_EQ(CString("系统设置"), caption);
    EXPECT_EQ(10020u, sheet.Page(5)->TemplateId());
    EXPECT_EQ(30851u, sheet.Page(8)->TemplateId());
}

}  // namespace
