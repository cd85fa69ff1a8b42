// The ex-rights editor through the real window: 600001's K-line in the
// backward mode, 分析 → 复权 → 高级复权 lists its demo record; unchecking it
// switches the record off at once and the chart's bars lose the adjustment.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The record list's first row's check image, from the window's corner.
constexpr int kCheckX = 20, kCheckY = 54;

TEST(ExRightsScenario, UncheckingARecordReloadsTheKLineWithoutIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.Log();
    ASSERT_TRUE(session.ShowKLine()) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("kline.close").empty(); })) << session.Log();
    const std::string plain = session.ProbeField("kline.close");

    // 分析 → 复权 → 后复权: the bars after the event take the earlier level.
    session.Keys({"alt+a", "Up", "Up", "Right", "Down", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.close") != plain; })) << session.Log();
    const std::string adjusted = session.ProbeField("kline.close");

    // 分析 → 复权 → 高级复权: the modeless editor with the stock's record.
    const std::string title = e2e::Utf8(u8"高级复权");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Keys({"alt+a", "Up", "Up", "Right", "Down", "Down", "Down", "Return"});
        session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.WaitForField("exrights.editor", title + "|600001|2024/03/21:3:1")) << session.ProbeField("exrights.editor");
    session.Screenshot("exrights-editor");

    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kCheckX, y + kCheckY);
    ASSERT_TRUE(session.WaitForField("exrights.editor", title + "|600001|2024/03/21:3:0")) << session.ProbeField("exrights.editor");
    EXPECT_TRUE(session.WaitForField("kline.close", plain)) << adjusted << " -> " << session.ProbeField("kline.close");
    session.Screenshot("exrights-unchecked");

    // 关闭 ends the window.
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
