// The message pop-up through the real window: the loopback quote server
// sends a server message, the demo page PopupMsg.htm shows it in the main
// window's bottom-right corner a second later, and its 关闭 link closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kTries = 3;

// The message pop-up's rectangle from the probe ("4:1290,850,305,121");
// false while it is not shown.
bool MessagePopup(const std::string& field, int& x, int& y, int& w, int& h) {
    const size_t at = field.find("4:");
    return at != std::string::npos && (at == 0 || field[at - 1] == ';') &&
           std::sscanf(field.c_str() + at, "4:%d,%d,%d,%d", &x, &y, &w, &h) == 4;
}

TEST(PopupPageScenario, AServerMessageShowsInThePopupPageAndItsLinkClosesIt) {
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

    int x = 0, y = 0, w = 0, h = 0;
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        ASSERT_TRUE(server.Command("message"));
        shown = session.WaitUntil([&] { return MessagePopup(session.ProbeField("html.popups"), x, y, w, h); },
                                  std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(shown) << session.ProbeField("html.popups") << session.Log();
    EXPECT_EQ(305, w) << "the default size";
    EXPECT_EQ(121, h);
    EXPECT_GE(x + w, 1400) << "in the main window's right part";
    EXPECT_GE(y + h, 800) << "in its lower part";

    // The page's dark blue and its white text.
    ImageData shot;
    int blue = 0, light = 0;
    for (int attempt = 0; attempt < kTries && (blue < 100 || light < 10); ++attempt) {
        shot = session.Screenshot("popup-msg");
        blue = light = 0;
        for (int py = y + 25; py < y + h - 4; py += 2)
            for (int px = x + 4; px < x + w - 4; px += 2) {
                const COLORREF c = shot.ColorAt(px, py);
                blue += c == RGB(0x1c, 0x2c, 0x5c) ? 1 : 0;
                light += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200 ? 1 : 0;
            }
        if (blue < 100 || light < 10) session.WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    }
    EXPECT_GT(blue, 100) << "the page's background";
    EXPECT_GT(light, 10) << "the message text";

    // 关闭 in the page's top-right corner hides the pop-up.
    bool closed = false;
    for (int attempt = 0; attempt < kTries && !closed; ++attempt) {
        session.Click(x + w - 20, y + 12);
        closed = session.WaitUntil([&] { return !MessagePopup(session.ProbeField("html.popups"), x, y, w, h); },
                                   std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(closed) << session.ProbeField("html.popups");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
