// 帮助 → 版本(A)... through the real window: the about box lists the
// program's modules with their versions, and 关闭 closes it. 帮助 → 发送反馈意见
// without a server says it cannot send and keeps the form open, which
// takes its keys again once the message is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kHelpMenuX = 560, kMenuBarY = 10, kAboutX = 585, kAboutY = 123, kFeedbackY = 77, kTries = 3;

TEST(AboutBoxScenario, TheHelpMenusLastItemOpensTheAboutBox) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string title = e2e::Utf8(u8"关于...");
    // A menu click under load can come before the menu opened: the menu is
    // closed and opened again.
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(kHelpMenuX, kMenuBarY);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, std::chrono::milliseconds(5000))) {
            session.Key("Escape");
            continue;
        }
        session.MoveMouse(kAboutX, kAboutY);
        session.Click(kAboutX, kAboutY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    session.Screenshot("about-box");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << "the box stays";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 帮助 → 用户反馈 until the form shows (count() forms).
bool OpenFeedback(e2e::Session& session, const std::function<int()>& count) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(kHelpMenuX, kMenuBarY);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, std::chrono::milliseconds(5000))) {
            session.Key("Escape");
            continue;
        }
        session.MoveMouse(kAboutX, kFeedbackY);
        session.Click(kAboutX, kFeedbackY);
        if (session.WaitUntil([&] { return count() == 1; }, std::chrono::milliseconds(5000))) return true;
        session.Key("Escape");
    }
    return false;
}

TEST(AboutBoxScenario, FeedbackWithoutAServerSaysItCannotBeSentAndKeepsTheForm) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string title = e2e::Utf8(u8"用户反馈");
    auto count = [&] {
        int n = 0;
        for (const e2e::Window& w : session.Windows()) n += w.title == title;
        return n;
    };
    ASSERT_TRUE(OpenFeedback(session, count)) << session.Log();
    // 提交 with nothing typed only puts the keyboard into the text.
    session.Key("alt+s");
    session.Type("quote board");
    session.Screenshot("feedback");
    session.Key("alt+s");
    EXPECT_TRUE(session.WaitUntil([&] { return count() == 2; })) << "the form and its message";
    session.Screenshot("feedback-offline");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return count() == 1; })) << "the message closes, the form stays";
    // The form is active again: Esc in its text closes it.
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return count() == 0; })) << "Esc after the message closes the form";

    // Opened again, 取消 at the form's lower right (template 300 x 252, the
    // button's centre at 268, 238) closes it too.
    ASSERT_TRUE(OpenFeedback(session, count)) << session.Log();
    e2e::Window form;
    ASSERT_TRUE(session.FindWindow(title, form));
    session.Click(form.x + form.width * 268 / 300, form.y + form.height * 238 / 252);
    EXPECT_TRUE(session.WaitUntil([&] { return count() == 0; })) << "取消 closes the form";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
