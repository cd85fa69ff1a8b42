/*
 * Checks the notice windows opened by ShowOpenPrompt, whose mode selects the slot and whether a
 * window is reused or replaced. The windows outlive a single call, so every test ends by closing
 * them and running the pending events.
 */
#include "controls/OpenPrompt.h"

#include <gtest/gtest.h>

#include <thread>

#include "controls/DlgPrompt.h"
#include "platform/GuiTask.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// The prompt must not be null; callers assert that first.
CString PromptText(CDlgPrompt* prompt) {
    CString text;
    prompt->GetDlgItemText(CDlgPrompt::IDC_PROMPT_TEXT, text);
    return text;
}

class OpenPromptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void TearDown() override {
        CloseOpenPrompts();
        ProcessPendingEvents(0);
    }
};

}  // namespace

TEST_F(OpenPromptTest, SharedModeKeepsOneWindowWithTheLatestText) {
    // Text of blanks only opens nothing, and the next call shows that outer blanks are trimmed.
    ShowOpenPrompt("  ", 0);
    EXPECT_EQ(nullptr, GetOpenPrompt(0));
    ShowOpenPrompt(" 正在连接 ", 0);
    CDlgPrompt* first = GetOpenPrompt(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(CString("正在连接"), PromptText(first));
    ShowOpenPrompt("登录成功", 2);
    // Mode 2 updates the same window as mode 0, while slot 1 stays empty.
    EXPECT_EQ(first, GetOpenPrompt(0));
    EXPECT_EQ(CString("登录成功"), PromptText(first));
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(nullptr, GetOpenPrompt(1));

    // Closing it clears the pointer; the next notice opens a new window.
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(nullptr, GetOpenPrompt(0));
}

TEST_F(OpenPromptTest, ModeOneReplacesItsPromptAfterHidingIt) {
    ShowOpenPrompt("第一", 1);
    CDlgPrompt* first = GetOpenPrompt(1);
    ASSERT_NE(nullptr, first);
    // The handle is kept by value because the old prompt is not to be used once it has been
    // replaced.
    const HWND firstWindow = first->GetSafeHwnd();
    ShowOpenPrompt("第二", 1);
    CDlgPrompt* second = GetOpenPrompt(1);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstWindow, second->GetSafeHwnd());
    // The old window is hidden at once but destroyed only when the posted close is handled.
    EXPECT_FALSE(::IsWindowVisible(firstWindow));
    EXPECT_TRUE(second->IsWindowVisible());
    EXPECT_EQ(CString("第二"), PromptText(second));
    ProcessPendingEvents(0);  // the posted close
    EXPECT_FALSE(::IsWindow(firstWindow));
    EXPECT_EQ(second, GetOpenPrompt(1));
}

TEST_F(OpenPromptTest, AWorkersNoticeIsShownOnTheGuiThread) {
    std::thread worker([] { ShowOpenPrompt("后台", 0); });
    // Joining before any task is served means the worker's call must not wait for the GUI thread,
    // or both would block.
    worker.join();
    EXPECT_EQ(nullptr, GetOpenPrompt(0));
    guitask::ServePendingGuiTasks();
    ASSERT_NE(nullptr, GetOpenPrompt(0));
    EXPECT_EQ(CString("后台"), PromptText(GetOpenPrompt(0)));
}

TEST_F(OpenPromptTest, ANewPromptArmsItsShowTimerWhichShowsItAgain) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ShowOpenPrompt("连接中", mode);
        CDlgPrompt* prompt = GetOpenPrompt(mode);
        ASSERT_NE(nullptr, prompt);
        prompt->ShowWindow(SW_HIDE);
        // The tick is sent by hand, so the test need not wait for the real timer.
        prompt->SendMessage(WM_TIMER, CDlgPrompt::kShowTimer, 0);
        EXPECT_TRUE(prompt->IsWindowVisible());
        EXPECT_FALSE(prompt->KillTimer(CDlgPrompt::kShowTimer)) << "the tick ended the timer";
        // A new window has the timer armed.
        prompt->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ProcessPendingEvents(0);
        ShowOpenPrompt("已连接", mode);
        ASSERT_NE(nullptr, GetOpenPrompt(mode));
        // KillTimer succeeds only for an existing timer, which shows that the new window armed
        // one.
        EXPECT_TRUE(GetOpenPrompt(mode)->KillTimer(CDlgPrompt::kShowTimer));
    }
}
