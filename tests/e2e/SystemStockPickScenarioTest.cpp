// 板块 → 系统选股... through the real window, connected to the loopback
// quote server: the window lists the conditions of condition.ini by tab,
// asks for the first one at once and lists the server's stocks for it; the
// other tab's condition brings its own stocks, and 技术 shows the chosen
// stock's K-line.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kBlockMenuX = 307, kMenuBarY = 10, kStockPickX = 331, kStockPickY = 142, kTries = 3;
// Inside the window, from its top-left corner.
constexpr int kSecondTabX = 118, kTabY = 15, kSecondRowX = 233, kSecondRowY = 81, kTechX = 519, kTechY = 375;

TEST(SystemStockPickScenario, TheConditionsStocksComeFromTheServerAndTechShowsTheChosenOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000))) << session.Log();
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            const std::string lamp = session.ProbeField("status.connection");
            return !lamp.empty() && lamp != "73";
        },
        std::chrono::milliseconds(10000)))
        << session.ProbeField("status.connection");
    session.MoveMouse(60, 960);

    const std::string title = e2e::Utf8(u8"系统选股");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(kBlockMenuX, kMenuBarY);
        session.Click(kStockPickX, kStockPickY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    // The first condition is asked for without a click.
    const std::string first = e2e::Utf8(u8"2|突破前高|600000,600010,000001");
    EXPECT_TRUE(session.WaitForField("stockpick.window", first, std::chrono::milliseconds(10000)))
        << session.ProbeField("stockpick.window");
    session.Screenshot("stock-pick-live");
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));

    const std::string second = e2e::Utf8(u8"2|低市盈率|600000,600036,000001,000002");
    bool switched = false;
    for (int attempt = 0; attempt < kTries && !switched; ++attempt) {
        session.Click(x + kSecondTabX, y + kTabY);
        switched = session.WaitForField("stockpick.window", second, std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(switched) << session.ProbeField("stockpick.window");
    for (int attempt = 0; attempt < kTries && session.ProbeField("page.stock") != "600036"; ++attempt) {
        session.Click(x + kSecondRowX, y + kSecondRowY);
        session.Click(x + kTechX, y + kTechY);
        session.WaitForField("page.stock", "600036", std::chrono::milliseconds(5000));
    }
    EXPECT_EQ(session.ProbeField("page.stock"), "600036");
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "the technical page";
    session.Screenshot("stock-pick-tech");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
