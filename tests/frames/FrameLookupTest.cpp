/*
 * Checks three main-frame helpers: the folder chooser, the style flags and the popup menu tracker.
 * The folder tests replace the chooser service with a scripted one, so no dialog opens, while the
 * popup test drives a real menu with scheduled keys.
 */
#include <string>

#include "chart/framework/FrameLookup.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

struct AnsweringChooser : IFolderChooserService {
    BOOL answer = TRUE;
    CString folder;
    HWND owner = nullptr;
    BOOL ChooseFolder(HWND ownerWindow, const CString&, UINT, CString& chosen) override {
        owner = ownerWindow;
        // Filled in even when the answer is FALSE, so the cancelled case shows that the answer,
        // not an empty folder, decides the result.
        chosen = folder;
        return answer;
    }
};

struct FrameLookupTest : MainFrameFixture {
    AnsweringChooser chooser;
    IFolderChooserService* previous = nullptr;
    void SetUp() override {
        MainFrameFixture::SetUp();
        previous = SetFolderChooserService(&chooser);
    }
    void TearDown() override {
        // The service holds a pointer to a member of this fixture, so it must be put back before
        // the fixture is destroyed.
        SetFolderChooserService(previous);
        MainFrameFixture::TearDown();
    }
};

TEST_F(FrameLookupTest, ChosenFolderEndsWithOneBackslash) {
    const struct {
        const char* chosen;
        BOOL answer;
        std::string expected;
    } cases[] = {{"C:\\data", TRUE, "C:\\data\\"},
                 {"C:\\data\\", TRUE, "C:\\data\\"},
                 {"/home/user/", TRUE, "/home/user/"},
                 {"D:\\\x81\x5C", TRUE, "D:\\\x81\x5C\\"},  // 0x5C as a trail byte is no separator
                 {"C:\\data", FALSE, ""}};
    for (const auto& c : cases) {
        chooser.folder = c.chosen;
        chooser.answer = c.answer;
        EXPECT_EQ(c.expected, std::string(BrowseForFolder("选择目录", BIF_RETURNONLYFSDIRS).GetString())) << c.chosen;
        EXPECT_EQ(main->GetSafeHwnd(), chooser.owner);
    }
}

TEST_F(FrameLookupTest, StyleFlagsBelongToTheMainFrame) {
    EXPECT_EQ(5, TestFrameStyleFlags(0xFFFF));  // set at creation
    // Replaces the 5 from creation; the result is the masked bits: 0x12 & 0x10 is 0x10, 0x12 & 0x1
    // is 0.
    SetFrameStyleFlags(0x12);
    EXPECT_EQ(0x10, TestFrameStyleFlags(0x10));
    EXPECT_EQ(0, TestFrameStyleFlags(0x1));
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(0, TestFrameStyleFlags(0xFFFF));
    app.m_pMainWnd = main;
}

TEST_F(FrameLookupTest, PopupMenuAnswersTheChosenCommandWithoutSendingIt) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 28880, "方案一");
    menu.AppendMenu(MF_STRING, 28881, "方案二");
    main->commands.clear();
    // Queued before the call, which returns only once the menu closes; two downs reach the second
    // item, 28881.
    ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(28881u, TrackFramePopupMenu(main, &menu, 10, 10, 3713, nullptr));
    // Lets a posted command arrive, so the empty list also rules out late delivery.
    ProcessPendingEvents();
    EXPECT_TRUE(main->commands.empty());
    EXPECT_EQ(0u, TrackFramePopupMenu(nullptr, &menu, 10, 10, 3713, nullptr));
    menu.DestroyMenu();
}

}  // namespace
