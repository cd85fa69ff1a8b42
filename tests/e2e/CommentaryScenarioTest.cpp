// Real-time commentary through the real window: the loopback quote server
// pushes two entries, the floating commentary window appears in the
// screen's bottom-right corner with both, blue with white text; its close
// button takes it away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kTries = 3;

// The window's entries and client rectangle as the probe gives them
// ("2|1400,770,200,200"); false while there is no window.
bool ParseWindow(const std::string& field, int& entries, int& x, int& y, int& w, int& h) {
    return std::sscanf(field.c_str(), "%d|%d,%d,%d,%d", &entries, &x, &y, &w, &h) == 5;
}

TEST(CommentaryScenario, APushedCommentaryShowsInTheFloatingWindowAndItsButtonClosesIt) {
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
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    int entries = 0, x = 0, y = 0, w = 0, h = 0;
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        ASSERT_TRUE(server.Command("commentary"));
        shown = session.WaitUntil(
            [&] { return ParseWindow(session.ProbeField("commentary.window"), entries, x, y, w, h) && entries >= 2; },
            std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(shown) << session.ProbeField("commentary.window") << session.Log();
    EXPECT_GE(x + w, 1500) << "in the screen's right part";
    EXPECT_GE(y + h, 850) << "in the screen's lower part";

    const ImageData shot = session.Screenshot("realtime-info");
    ASSERT_FALSE(shot.IsNull());
    // The list's blue and some white text in it.
    int blue = 0, white = 0;
    for (int py = y + h / 3; py < y + h - 10; py += 2)
        for (int px = x + 10; px < x + w - 20; px += 2) {
            const COLORREF c = shot.ColorAt(px, py);
            blue += c == RGB(92, 138, 229) ? 1 : 0;
            // Text is smoothed: light pixels count.
            white += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200 ? 1 : 0;
        }
    EXPECT_GT(blue, 100) << "the list's background";
    EXPECT_GT(white, 10) << "the entries' text";

    // The strip's rightmost button closes the window.
    bool closed = false;
    for (int attempt = 0; attempt < kTries && !closed; ++attempt) {
        const std::string field = session.ProbeField("commentary.window");
        if (!ParseWindow(field, entries, x, y, w, h)) break;
        session.Click(x + w - 13, y + 10);
        closed = session.WaitUntil([&] { return session.ProbeField("commentary.window").empty(); },
                                   std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(closed) << session.ProbeField("commentary.window");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
