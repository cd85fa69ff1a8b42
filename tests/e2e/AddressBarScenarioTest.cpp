// The browser page's address bar through the real window: a ticker line
// with a link opens the browser page with its address bar, and an address
// typed into the bar's field and Enter open that page below the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kTries = 3;

TEST(AddressBarScenario, EnterInTheAddressFieldOpensTheTypedPage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // The ticker's one line links a local page (the file's texts are GBK).
        std::ofstream(home + "/Setting/dynnews.ini", std::ios::binary)
            << "[\xB5\xD8\xD6\xB7]\r\n\xB1\xEA\xCC\xE2=Address\r\n\xC4\xDA\xC8\xDD="
            << "a link line to a local page, a link line to a local page\r\nlink=" << home << "/first.htm\r\n";
        std::ofstream(home + "/first.htm", std::ios::binary) << "<html><body><p>first page</p></body></html>";
        std::ofstream(home + "/typed.htm", std::ios::binary) << "<html><body><p>typed page</p></body></html>";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::Session::ParseRect(session.ProbeField("ticker.rect"), left, top, right, bottom); }))
        << session.ProbeField("ticker.rect");
    std::string bar;
    // The line scrolls: points across the strip until one is on it.
    for (int step = 1; step < 8 && (bar.empty() || bar == "none"); ++step) {
        session.Click(left + (right - left) * step / 8, (top + bottom) / 2);
        session.WaitUntil([&] {
            bar = session.ProbeField("info.address");
            return !bar.empty() && bar != "none";
        }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(!bar.empty() && bar != "none") << bar << " " << session.ProbeField("page.class");
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(4, std::sscanf(bar.c_str(), "%d,%d,%d,%d", &x, &y, &width, &height)) << bar;
    const std::string page = session.Path("typed.htm");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(x + width / 2, y + height / 2);
        session.Key("ctrl+a");
        session.Type(page);
        session.Key("Return");
        opened = session.WaitUntil([&] { return session.ProbeField("info.page").find(page) != std::string::npos; },
                                   std::chrono::milliseconds(5000));
    }
    EXPECT_TRUE(opened) << session.ProbeField("info.page") << " " << session.ProbeField("info.address");
    EXPECT_NE(session.ProbeField("info.address").find("|" + page + "|"), std::string::npos)
        << session.ProbeField("info.address");
    session.Screenshot("address-bar-typed");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
