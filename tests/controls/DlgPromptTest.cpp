// The notice window: the three kinds of notice and the sizes plain notices
// give the window (address and HTML notices: tests/html/NoticeWindowTest).
#include "controls/DlgPrompt.h"

#include <gtest/gtest.h>

#include "app/DirectoryTable.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class DlgPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Cleared here and again in TearDown, so directories looked up under another program
        // folder do not carry over between tests.
        ResetDirectoryCachesForTesting();
        home = testsupport::MakeScratchDir("dlg_prompt");
        SetProgramFolder(home.c_str());
    }
    void TearDown() override {
        if (prompt) prompt->DestroyWindow();
        // Handles messages still queued after the window is destroyed, before the directory caches
        // are cleared.
        ProcessPendingEvents(0);
        ResetDirectoryCachesForTesting();
    }
    // Returns what the window stored through the address of prompt, not the pointer from new, so a
    // non-null result also shows that it registered itself there. The member is cleared first to
    // keep an earlier window from passing for the new one. EXPECT is used because ASSERT cannot
    // return from a non-void function.
    CDlgPrompt* Open(const char* notice, int hover = 0) {
        prompt = nullptr;
        auto* made = new CDlgPrompt(nullptr, notice, &prompt, CDlgPrompt::IDD, hover);
        EXPECT_TRUE(made->CreatePrompt());
        return prompt;
    }
    static CString Title(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return text;
    }
    std::string home;
    CDlgPrompt* prompt = nullptr;
};

TEST_F(DlgPromptTest, TheKindOfANotice) {
    // Leading spaces and upper case do not hide an address, and www needs no scheme. HTML takes
    // both angle brackets and the word html in either case: "a < b > c" and "html without
    // brackets" each have one half and stay plain.
    const struct {
        const char* notice;
        CDlgPrompt::NoticeKind kind;
    } cases[] = {
        {"http://a.invalid/x.htm", CDlgPrompt::kAddressNotice},
        {"  HTTPS://a.invalid", CDlgPrompt::kAddressNotice},
        {"www.example.invalid;640;480;标题", CDlgPrompt::kAddressNotice},
        {"<html><body>公告</body></html>", CDlgPrompt::kHtmlNotice},
        {"<p>see HTML</p>", CDlgPrompt::kHtmlNotice},
        {"html without brackets", CDlgPrompt::kPlainNotice},
        {"a < b > c", CDlgPrompt::kPlainNotice},
        {"连接成功", CDlgPrompt::kPlainNotice},
        {"", CDlgPrompt::kPlainNotice},
    };
    for (const auto& c : cases) EXPECT_EQ(CDlgPrompt::GetNoticeKind(c.notice), c.kind) << c.notice;
}

TEST_F(DlgPromptTest, APlainNoticeIsSizedToItsTextAndTitled) {
    CDlgPrompt* shown = Open("  登录成功  ");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Title(shown), "信息提示");
    // The surrounding spaces are trimmed from the stored notice as well as from the text box.
    EXPECT_EQ(shown->GetNotice(), "登录成功");
    CString text;
    shown->TextBox().GetWindowText(text);
    EXPECT_EQ(text, "登录成功");
    EXPECT_FALSE(shown->InBrowserMode());
    CRect window;
    shown->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 200) << "a short line gets the least width";
    EXPECT_EQ(window.Height(), 100);
    // Many long lines make it larger.
    CString many;
    // Twelve long lines are enough to exceed both the least width of 200 and the least height of
    // 100.
    for (int i = 0; i < 12; ++i) many += "这是一条相当长的提示文字，用来撑大提示窗口的宽度\r\n";
    shown->SetNotice(many, FALSE);
    shown->GetWindowRect(&window);
    EXPECT_GT(window.Width(), 200);
    EXPECT_GT(window.Height(), 100);
}

TEST_F(DlgPromptTest, AnEmptyNoticeNeverShows) {
    // Three spaces trim down to an empty notice. The window is still created, so there is a
    // pointer to test, but it refuses to be shown.
    CDlgPrompt* shown = Open("   ");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsWindowVisible());
    EXPECT_FALSE(shown->ShowWindow(SW_SHOW));
    EXPECT_FALSE(shown->IsWindowVisible());
    shown->SetNotice("有内容", FALSE);
    // ShowWindow reports whether the window was visible before the call, so zero is a valid answer
    // for one that was hidden; the visibility check covers that case.
    EXPECT_TRUE(shown->ShowWindow(SW_SHOW) || shown->IsWindowVisible());
    shown->SetNotice("", FALSE);
    EXPECT_FALSE(shown->IsWindowVisible()) << "an empty notice hides it";
}

}  // namespace
