/*
 * Sends a plain and a titled note through NotifyMainFrame and checks the main window's last note
 * and the text in its tooltip, where a title turns the note into markup.
 */
#include "chart/framework/NotifyMainFrame.h"

#include "controls/RichTooltip.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

TEST_F(MainFrameFixture, NotesReachTheMainWindowAndShowInItsTooltip) {
    EXPECT_EQ(0, NotifyMainFrame(1, 0, "", "后台已更新", 0, 0, 0, 0));
    EXPECT_EQ(CString("后台已更新"), main->GetLastNoteText());
    CRichTooltip* tip = main->GetTooltip();
    // An assertion, because the lines below dereference the tooltip.
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(CString("后台已更新"), tip->GetShownTool().text);
    // A titled note is laid out as a heading over a rule.
    EXPECT_EQ(0, NotifyMainFrame(1, 0, "公告", "正文", 0, 0, 0, 0));
    EXPECT_EQ(CString("<b><al_c>公告</b></al><br><hr=100%><br>正文"), tip->GetShownTool().text);
    app.m_pMainWnd = nullptr;
}
