#include <string>

#include "frames/FrameLookup.h"
#include "platform/ui/FolderChooser.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

struct AnsweringChooser : IFolderChooserService {
    BOOL answer = TRUE;
    CString folder;
    HWND owner = nullptr;
    BOOL ChooseFolder(HWND ownerWindow, const CString&, UINT, CString& chosen) override {
        owner = ownerWindow;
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
    SetFrameStyleFlags(0x12);
    EXPECT_EQ(0x10, TestFrameStyleFlags(0x10));
    EXPECT_EQ(0, TestFrameStyleFlags(0x1));
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(0, TestFrameStyleFlags(0xFFFF));
    app.m_pMainWnd = main;
}

}  // namespace
