// 分析 → 大单... through the real window: the large-order window lists the
// market's trades of 400 to 800 lots, refuses a class that starts below 4
// with its message and shows 500 to 1000 lots once they are applied; with
// the terminal connected to the loopback quote server the list is the
// server's answer, and the large trades of its moving market join it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kLargeOrdersX = 200, kLargeOrdersY = 455, kTries = 3;
// Inside the window, from its top-left corner.
constexpr int kBeginX = 108, kEndX = 253, kEditsY = 372, kApplyX = 453, kApplyY = 358;

// The rows of the window's class as the probe gives them ("4-8:15"), -1
// while the class differs.
int RowsOfClass(const std::string& field, const std::string& range) {
    if (field.rfind(range + ":", 0) != 0) return -1;
    return std::atoi(field.c_str() + range.size() + 1);
}

TEST(LargeOrderScenario, TheWindowListsTheClassAndTakesOnlyAValidNewOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    const std::string title = e2e::Utf8(u8"大单");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kLargeOrdersX, kLargeOrdersY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return RowsOfClass(session.ProbeField("orders.window"), "4-8") > 0; }))
        << session.ProbeField("orders.window");
    session.Screenshot("large-orders-4-8");
    // "width/text,..." per column: the names (the second column) stay inside
    // their column, none runs into the price beside it.
    const std::vector<std::string> columns = e2e::Split(session.ProbeField("orders.columns"), ',');
    ASSERT_GE(columns.size(), 2u) << session.ProbeField("orders.columns");
    const std::vector<std::string> name = e2e::Split(columns[1], '/');
    ASSERT_EQ(name.size(), 2u);
    EXPECT_GT(std::atoi(name[0].c_str()), std::atoi(name[1].c_str()) + 2) << session.ProbeField("orders.columns");
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));

    const auto setEdit = [&](int editX, const char* text) {
        session.DoubleClick(x + editX, y + kEditsY);
        session.Key("ctrl+a");
        session.Type(text);
    };
    const std::string refusal = e2e::Utf8(u8"错误");
    bool refused = false;
    for (int attempt = 0; attempt < kTries && !refused; ++attempt) {
        setEdit(kBeginX, "3");
        session.Click(x + kApplyX, y + kApplyY);
        refused = session.WaitUntil([&] { return session.HasWindow(refusal); }, std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(refused) << session.ProbeField("orders.window");
    session.Screenshot("large-orders-refused");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(refusal); }));
    EXPECT_GT(RowsOfClass(session.ProbeField("orders.window"), "4-8"), 0) << "the class stays";

    bool applied = false;
    for (int attempt = 0; attempt < kTries && !applied; ++attempt) {
        setEdit(kBeginX, "5");
        setEdit(kEndX, "10");
        session.Click(x + kApplyX, y + kApplyY);
        applied = session.WaitUntil([&] { return RowsOfClass(session.ProbeField("orders.window"), "5-10") > 0; },
                                    std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(applied) << session.ProbeField("orders.window");
    session.Screenshot("large-orders-5-10");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(LargeOrderScenario, TheServersAnswerFillsTheWindowWhenConnected) {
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
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    const std::string title = e2e::Utf8(u8"大单");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kLargeOrdersX, kLargeOrdersY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return RowsOfClass(session.ProbeField("orders.window"), "4-8") > 0; },
                                  std::chrono::milliseconds(10000)))
        << session.ProbeField("orders.window");
    // The moving market's large trades of the class are pushed and join
    // the answer's rows.
    const int answered = RowsOfClass(session.ProbeField("orders.window"), "4-8");
    EXPECT_TRUE(session.WaitUntil([&] { return RowsOfClass(session.ProbeField("orders.window"), "4-8") > answered; },
                                  std::chrono::milliseconds(30000)))
        << answered << " " << session.ProbeField("orders.window");
    session.Screenshot("large-orders-live");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
