/*
 * Runs modal message boxes that count down and answer for themselves when the time is up. A hook,
 * called as each box is shown, hands it to the next step in a list; the step moves a test clock,
 * calls Tick by hand and reads the text or sends a command, so no test waits in real time. The
 * steps must be pushed before the box is opened, because the call returns only when the box has
 * closed. The results show which command ended the box and whether a user gave it.
 */
#include "controls/CountdownMessageBox.h"

#include <functional>
#include <vector>

#include "DialogFixture.h"
#include "platform/Time.h"

using namespace dlgtest;

namespace {

// The %i takes the whole seconds left.
constexpr const char* kLine = "\n等待时间: %i 秒";

// Runs the steps in order, one per box as each box comes up (nested boxes included).
class CountdownTest : public DialogTest {
protected:
    void SetUp() override {
        CAgainBoxDialog::SetShownHook([this](CAgainBoxDialog& box) {
            // The hook belongs to the base class; the cast holds because these tests open
            // countdown boxes only.
            auto& cd = static_cast<CCountdownMessageBox&>(box);
            // Stops a box that has no step from reading past the end of the list.
            ASSERT_LT(next, steps.size());
            // The index moves on before the step runs. A step that opens another box thereby gives
            // that box the following step and not itself again.
            steps[next++](cd);
        });
    }
    // The hook captures the fixture, so it has to go before the fixture does.
    void TearDown() override { CAgainBoxDialog::SetShownHook(nullptr); }
    static CString Text(CCountdownMessageBox& b) {
        CString s;
        b.GetDlgItemText(kAgainTextId, s);
        return s;
    }
    timeutil::ScopedTestClock clock{1000000};
    std::vector<std::function<void(CCountdownMessageBox&)>> steps;
    size_t next = 0;
};

}  // namespace

TEST_F(CountdownTest, SecondsCountDownAndTheTimeOutPostsTheCommand) {
    std::vector<CString> texts;
    steps.push_back([&](CCountdownMessageBox& b) {
        texts.push_back(Text(b));
        clock.Advance(1000);
        b.Tick();
        texts.push_back(Text(b));
        // 5000 - 4998 leaves 2 ms, shown as 0 seconds since parts of a second are dropped; the box
        // is still open.
        clock.Advance(3998);  // 4998 ms: the time-out minus 1 is 4999
        b.Tick();
        texts.push_back(Text(b));
        clock.Advance(1);
        b.Tick();
    });
    // Starts with the opposite of the expected value, so the check shows that the call really
    // wrote it.
    BOOL user = TRUE;
    // The box has OK only; the posted 6 still ends it with 6.
    EXPECT_EQ(CountdownMessageBox(MB_OK | MB_ICONQUESTION, "隐藏", "等待", 5000, IDYES, kLine, nullptr, &user), IDYES);
    EXPECT_FALSE(user);
    EXPECT_EQ(texts, (std::vector<CString>{"隐藏\n等待时间: 5 秒", "隐藏\n等待时间: 4 秒", "隐藏\n等待时间: 0 秒"}));
}

TEST_F(CountdownTest, APressBeforeTheTimeOutAndAnEmptyFormat) {
    steps.push_back([](CCountdownMessageBox& b) { b.SendMessage(WM_COMMAND, IDNO); });
    BOOL user = FALSE;
    EXPECT_EQ(CountdownMessageBox(MB_YESNO, "t", "c", 5000, IDYES, kLine, nullptr, &user), IDNO);
    EXPECT_TRUE(user);

    std::vector<CString> texts;
    steps.push_back([&](CCountdownMessageBox& b) {
        texts.push_back(Text(b));
        clock.Advance(2000);
        b.Tick();
        texts.push_back(Text(b));
        // 2000 + 3000 reaches the 5000 ms, so the box closes on the next Tick, even with no
        // countdown text to show.
        clock.Advance(3000);
        b.Tick();
    });
    EXPECT_EQ(CountdownMessageBox(MB_OK, "只有正文", "c", 5000, IDOK, "", nullptr, &user), IDOK);
    EXPECT_FALSE(user);
    EXPECT_EQ(texts, (std::vector<CString>{"只有正文", "只有正文"}));
}

TEST_F(CountdownTest, NestedBoxesWithOneCaptionCloseOnlyThemselves) {
    CCountdownMessageBox* outer = nullptr;
    BOOL innerUser = FALSE;
    int inner = 0;
    steps.push_back([&](CCountdownMessageBox& b) {
        outer = &b;
        // Opens the second box from inside the first one's step. It blocks until the inner box
        // closes, so both are open while the next step runs.
        inner = CountdownMessageBox(MB_OKCANCEL, "内", "同名", 20000, IDCANCEL, kLine, nullptr, &innerUser);
    });
    steps.push_back([&](CCountdownMessageBox& b) {
        // 6000 ms is past the outer box's 5000 but leaves the inner one 20000 - 6000 = 14 seconds.
        // Both have the same caption, so finding the box by its caption could close the wrong one.
        clock.Advance(6000);
        outer->Tick();  // the outer box's time is up: its command goes to it alone
        b.Tick();
        EXPECT_EQ(Text(b), "内\n等待时间: 14 秒");
        // Ends the inner box as a user would; only then can the outer call return with the command
        // posted to it.
        b.SendMessage(WM_COMMAND, IDOK);
    });
    BOOL outerUser = TRUE;
    EXPECT_EQ(CountdownMessageBox(MB_OK, "外", "同名", 5000, IDYES, kLine, nullptr, &outerUser), IDYES);
    EXPECT_FALSE(outerUser);
    EXPECT_EQ(inner, IDOK);
    EXPECT_TRUE(innerUser);
}
