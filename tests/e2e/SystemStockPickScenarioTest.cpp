// 板块 → 系统选股... through the real window, connected to the loopback
// quote server: the window lists the conditions of condition.ini by tab,
// asks for the first one at once and lists the server's stocks for it; the
// other tab's condition brings its own stocks, and 技术 shows the chosen
// stock's K-line; a double click on a stock opens its page with no empty
// page left behind, so Esc goes back to the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kBlockMenuX = 307, kMenuBarY = 10, kStockPickX = 331, kStockPickY = 142, kTries = 3;
// Inside the window, from its top-left corner.
constexpr int kSecondTabX = 118, kTabY = 15, kSecondRowX = 233, kSecondRowY = 81, kTechX = 519, kTechY = 375;

// The live session with the window open and its first condition's stocks
// listed.
class StockPickSession {
public:
    bool Open() {
        options_.prepareHome = [&](const std::string& home) {
            ASSERT_TRUE(server_.ServeSession(home)) << e2e::ReadBytes(server_.TracePath());
        };
        options_.arguments = {"/StartAutoConnect"};
        if (!session_.Start(options_)) return Fail(session_.Error());
        if (!session_.WaitUntil([&] { return server_.Logins() >= 1; }, std::chrono::milliseconds(20000)))
            return Fail(session_.Log());
        if (!session_.WaitUntil(
                [&] {
                    const std::string lamp = session_.ProbeField("status.connection");
                    return !lamp.empty() && lamp != "73";
                },
                std::chrono::milliseconds(10000)))
            return Fail(session_.ProbeField("status.connection"));
        session_.MoveMouse(60, 960);
        const std::string title = e2e::Utf8(u8"系统选股");
        bool opened = false;
        for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
            session_.Click(kBlockMenuX, kMenuBarY);
            session_.Click(kStockPickX, kStockPickY);
            opened = session_.WaitUntil([&] { return session_.HasWindow(title); }, std::chrono::milliseconds(5000));
            if (!opened) session_.Key("Escape");
        }
        if (!opened) return Fail(session_.Log());
        if (!session_.WindowAt(title, x_, y_)) return Fail("no window place");
        // The first condition is asked for without a click; its stocks come
        // before another tab is chosen.
        const std::string first = e2e::Utf8(u8"2|突破前高|600000,600010,000001");
        // The server answers within a second; a loaded machine may take far longer.
        return session_.WaitForField("stockpick.window", first, std::chrono::milliseconds(30000)) ||
               Fail(session_.ProbeField("stockpick.window"));
    }
    // Shows the second tab's condition; true when its stocks are listed.
    bool SecondCondition() {
        const std::string second = e2e::Utf8(u8"2|低市盈率|600000,600036,000001,000002");
        bool switched = false;
        for (int attempt = 0; attempt < kTries && !switched; ++attempt) {
            session_.Click(x_ + kSecondTabX, y_ + kTabY);
            switched = session_.WaitForField("stockpick.window", second, std::chrono::milliseconds(5000));
        }
        return switched;
    }
    void End() {
        EXPECT_EQ(session_.Stop(), 0) << session_.Log();
        server_.Stop();
    }
    e2e::Session& session() { return session_; }
    int x() const { return x_; }
    int y() const { return y_; }
    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }
    e2e::LiveServer server_;
    e2e::SessionOptions options_;
    e2e::Session session_;
    int x_ = 0, y_ = 0;
    std::string error_;
};

size_t CountPages(const std::string& frames) {
    return frames.empty() ? 0 : static_cast<size_t>(std::count(frames.begin(), frames.end(), ';')) + 1;
}

TEST(SystemStockPickScenario, TheConditionsStocksComeFromTheServerAndTechShowsTheChosenOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    StockPickSession pick;
    ASSERT_TRUE(pick.Open()) << pick.error();
    e2e::Session& session = pick.session();
    session.Screenshot("stock-pick-live");
    ASSERT_TRUE(pick.SecondCondition()) << session.ProbeField("stockpick.window");
    for (int attempt = 0; attempt < kTries && session.ProbeField("page.stock") != "600036"; ++attempt) {
        session.Click(pick.x() + kSecondRowX, pick.y() + kSecondRowY);
        session.Click(pick.x() + kTechX, pick.y() + kTechY);
        session.WaitForField("page.stock", "600036", std::chrono::milliseconds(5000));
    }
    EXPECT_EQ(session.ProbeField("page.stock"), "600036");
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "the technical page";
    session.Screenshot("stock-pick-tech");
    pick.End();
}

// A double click on a listed stock opens the default chart page for it; a
// chart page that had nothing to show hands the stock to a page of its own
// and closes, so the board and the stock's page are the only pages and Esc
// goes back to the board.
TEST(SystemStockPickScenario, ADoubleClickedStockOpensItsPageAndEscGoesBackToTheBoard) {
    E2E_SKIP_UNLESS_AVAILABLE();
    StockPickSession pick;
    ASSERT_TRUE(pick.Open()) << pick.error();
    e2e::Session& session = pick.session();
    ASSERT_TRUE(pick.SecondCondition()) << session.ProbeField("stockpick.window");
    for (int attempt = 0; attempt < kTries && session.ProbeField("page.stock") != "600036"; ++attempt) {
        session.DoubleClick(pick.x() + kSecondRowX, pick.y() + kSecondRowY);
        session.WaitForField("page.stock", "600036", std::chrono::milliseconds(5000));
    }
    ASSERT_EQ(session.ProbeField("page.stock"), "600036");
    EXPECT_TRUE(session.WaitUntil([&] { return CountPages(session.ProbeField("pages.frames")) == 2; }))
        << session.ProbeField("pages.frames");
    session.Screenshot("stock-pick-double-click");
    session.Key("Escape");  // closes the window
    session.WaitUntil([&] { return !session.HasWindow(e2e::Utf8(u8"系统选股")); }, std::chrono::milliseconds(3000));
    if (session.ProbeField("page.class") != "CViewReport") session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport"))
        << session.ProbeField("page.class") << " " << session.ProbeField("pages.frames");
    pick.End();
}

}  // namespace
