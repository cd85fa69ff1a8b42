// The ex-rights editor through the real window: on 600001's K-line,
// 分析 → 复权 → 高级复权 lists its demo record; a click on its check image
// switches the record off at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The record list's first row's check image, from the window's corner.
constexpr int kCheckX = 20, kCheckY = 54;

TEST(ExRightsScenario, TheAdvancedWindowListsAndSwitchesTheStocksRecord) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.Log();
    ASSERT_TRUE(session.ShowKLine()) << session.Log();

    // 分析 → 复权 → 高级复权: the modeless editor with the stock's record.
    const std::string title = e2e::Utf8(u8"高级复权");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Keys({"alt+a", "Up", "Up", "Right", "Down", "Down", "Down", "Return"});
        session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
    }
    // One record of March 2024, 3 送股 per ten shares, checked (the day as
    // the machine's time zone reads the file's seconds).
    auto row = [&](const char* state) {
        const std::string editor = session.ProbeField("exrights.editor");
        return editor.rfind(title + "|600001|2024/03/", 0) == 0 && editor.size() > 5 &&
               editor.compare(editor.size() - 4, 4, std::string(":3:") + state) == 0;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return row("1"); })) << session.ProbeField("exrights.editor");
    session.Screenshot("exrights-editor");

    // A click on the row's check image switches the record off at once; the
    // page frame reloads its page and the terminal goes on.
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kCheckX, y + kCheckY);
    ASSERT_TRUE(session.WaitUntil([&] { return row("0"); })) << session.ProbeField("exrights.editor");
    session.Screenshot("exrights-unchecked");
    EXPECT_TRUE(session.Running());

    // Escape closes the window.
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
