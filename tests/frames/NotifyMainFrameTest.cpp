#include "frames/NotifyMainFrame.h"

#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

TEST_F(MainFrameFixture, NotesReachTheMainWindow) {
    EXPECT_EQ(0, NotifyMainFrame(1, 0, "", "后台已更新", 0, 0, 0, 0));
    EXPECT_EQ(CString("后台已更新"), main->GetLastNoteText());
    app.m_pMainWnd = nullptr;
}
