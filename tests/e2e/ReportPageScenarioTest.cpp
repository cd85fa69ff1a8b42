// The report page through the real window: the keyboard wizard's two-digit
// numbers on the board, 07 changing nothing and 03 acting as F3 (the
// Shanghai leading index page); Esc goes back to the board.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

using std::chrono::milliseconds;

// Types the number into the keyboard wizard, again when a key missed it,
// and confirms it with Enter once the wizard shows it.
bool ConfirmInWizard(e2e::Session& session, const std::string& number) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Type(number);
        if (session.WaitForField("wizard.visible", "1", milliseconds(3000))) {
            session.Key("Return");
            return true;
        }
        session.Key("Escape");
    }
    return false;
}

TEST(ReportPageScenario, WizardNumbersOnTheBoardActAsFunctionKeys) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");

    ASSERT_TRUE(ConfirmInWizard(session, "07"));
    EXPECT_TRUE(session.WaitForField("wizard.visible", "0")) << session.ProbeField("wizard.visible");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReport");
    session.Screenshot("report-07");

    ASSERT_TRUE(ConfirmInWizard(session, "03"));
    ASSERT_TRUE(session.WaitForField("page.id", "18")) << session.ProbeField("page.id") << " "
                                                       << session.ProbeField("page.class");
    EXPECT_EQ(session.ProbeField("page.stock"), "1A0001");
    session.Screenshot("report-03");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
