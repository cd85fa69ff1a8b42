// The trading bar as a trader whose site shows it sees it: the terminal
// connects at start, the user server's login (the loopback server's
// --user-server) makes the bar because FilterMenu.cfg asks for it, the bar
// starts the trading program (the sample program of the tests, in
// Exchange/Exchange), which names its window, logs in and is shown inside
// the bar; the quotes of the program's contract 600000 and a click on a
// price of 600000's five-level panel reach the program; the tab strip's
// button configured to send 9999 hides and shows the bar; the terminal's
// end asks the program to close.
//
// The sample program writes each message it gets to Exchange/received.txt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// The page-tab strip's companion button 1206 (手机炒股) at the strip's
// right end, above the trading bar while it shows, on the 1600 x 1000
// display.
constexpr int kActionButtonX = 1553, kShownButtonY = 719, kHiddenButtonY = 965;
// 卖①'s price in 600000's five-level panel, the right panel shown.
constexpr int kSellOneX = 1469, kSellOneY = 196;

bool Has(const std::string& path, const std::string& text) { return e2e::ReadBytes(path).find(text) != std::string::npos; }

// "shown|window|linked|login" of probe trading.bar.
struct BarState {
    int shown = -1;
    unsigned window = 0;
    int linked = 0;
    int login = 0;
};
BarState ReadBar(const std::string& field) {
    BarState s;
    std::sscanf(field.c_str(), "%d|%u|%d|%d", &s.shown, &s.window, &s.linked, &s.login);
    return s;
}

// Starts the terminal with the trading program's folder and the live
// server's user-server login; true once the bar shows the program's window,
// linked and logged in.
bool StartWithTradingBar(e2e::LiveServer& server, e2e::Session& session) {
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        std::filesystem::create_directories(home + "/Exchange/Setting");
        const std::string program = home + "/Exchange/Exchange";
        std::filesystem::copy_file(TRADING_PROGRAM_SAMPLE, program);
        chmod(program.c_str(), 0755);
        std::ofstream(home + "/Exchange/Setting/Config.ini", std::ios::binary) << "[CodeList]\r\n600000=1\r\n";
        // GBK, as every file of the program folder: 选项/是否显示交易框 = 1;
        // the page-tab strip's items with its button 1206 (0x4000000), whose
        // action "交易;9999;2" sends 9999 to the main window.
        WritePrivateProfileString("\xD1\xA1\xCF\xEE", "\xCA\xC7\xB7\xF1\xCF\xD4\xCA\xBE\xBD\xBB\xD2\xD7\xBF\xF2", "1",
                                  (home + "/Setting/FilterMenu.cfg").c_str());
        WritePrivateProfileString("Tab\xC9\xE8\xD6\xC3", "\xD2\xB3\xC3\xE6\xD2\xB3\xC7\xA9\xB9\xDC\xC0\xED\xCF\xEE",
                                  "67141632", (home + "/Setting/AdvanceFile.cfg").c_str());
        WritePrivateProfileString("TAB\xCC\xED\xBC\xD3\xB0\xB4\xC5\xA5", "1206", "\xBD\xBB\xD2\xD7;9999;2",
                                  (home + "/Setting/CorvelStar.ini").c_str());
        ASSERT_TRUE(server.ServeSession(home, false, {"--user-server"})) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    if (!session.Start(options)) {
        ADD_FAILURE() << session.Error();
        return false;
    }
    if (!session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) {
        ADD_FAILURE() << session.Log();
        return false;
    }
    const auto ready = [&] {
        const BarState s = ReadBar(session.ProbeField("trading.bar"));
        return s.shown == 1 && s.window != 0 && s.linked == 1 && s.login == 1;
    };
    if (!session.WaitUntil(ready, e2e::milliseconds(20000))) {
        ADD_FAILURE() << session.ProbeField("trading.bar");
        return false;
    }
    return true;
}

TEST(TradingBarScenario, TheUserServerLoginShowsTheTradingProgramInsideTheBarWhichFeedsIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    ASSERT_TRUE(StartWithTradingBar(server, session));
    const std::string received = session.Path("Exchange/received.txt");
    const std::string args = e2e::ReadBytes(session.Path("Exchange/args.txt"));
    EXPECT_NE(args.find("/Class:Quote"), std::string::npos) << args;

    // The quotes of the listed contract reach the program.
    EXPECT_TRUE(session.WaitUntil([&] { return Has(received, "100 135 600000"); }, e2e::milliseconds(20000)))
        << e2e::ReadBytes(received);
    session.Screenshot("trading-bar");

    // The strip's button sends 9999: the bar hides, and shows again.
    const auto shown = [&](int want) { return ReadBar(session.ProbeField("trading.bar")).shown == want; };
    for (int want : {0, 1}) {
        for (int attempt = 0; attempt < 3 && !shown(want); ++attempt) {
            session.Click(kActionButtonX, want == 0 ? kShownButtonY : kHiddenButtonY);
            session.WaitUntil([&] { return shown(want); }, e2e::milliseconds(3000));
        }
        EXPECT_TRUE(shown(want)) << session.ProbeField("trading.bar");
    }

    // The board takes the keyboard back from the strip's button.
    session.Click(700, 300);
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    int l = 0, t = 0, r = 0, b = 0;
    if (e2e::Session::ParseRect(session.ProbeField("right.button"), l, t, r, b)) session.Click((l + r) / 2, (t + b) / 2);
    session.WaitUntil([&] { return session.ProbeField("right.strip").rfind("600000", 0) == 0; }, e2e::milliseconds(3000));
    session.Screenshot("trading-bar-600000");

    // A click on 卖①'s price: the click record of 600000 reaches the program.
    for (int attempt = 0; attempt < 3 && !Has(received, "106 56 600000"); ++attempt) {
        session.Click(kSellOneX, kSellOneY);
        session.WaitUntil([&] { return Has(received, "106 56 600000"); }, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(Has(received, "106 56 600000")) << session.ProbeField("right.strip");

    // The terminal's end asks the program to close its window.
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    EXPECT_TRUE(Has(received, "273 12")) << "the close (0x0111, IDCANCEL)";
}

// The docked trading bar's caption strip: the tips of its close box and
// options button, the options menu listing the main window's bars, and the
// close box hiding the bar.
TEST(TradingBarScenario, TheDockedBarsCaptionButtonsShowTipsTheBarListAndClose) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    ASSERT_TRUE(StartWithTradingBar(server, session));
    const std::vector<std::string> caption = e2e::Split(session.ProbeField("trading.caption"), '|');
    ASSERT_EQ(caption.size(), 2u) << session.ProbeField("trading.caption");
    int closeX = 0, closeY = 0, optionsX = 0, optionsY = 0;
    ASSERT_EQ(std::sscanf(caption[0].c_str(), "%d,%d;%d,%d", &closeX, &closeY, &optionsX, &optionsY), 4) << caption[0];
    EXPECT_EQ(closeY, optionsY);
    EXPECT_LT(optionsX, closeX);

    const auto tip = [&] {
        const std::vector<std::string> now = e2e::Split(session.ProbeField("trading.caption"), '|');
        return now.size() == 2 ? now[1] : std::string();
    };
    session.MoveMouse(closeX, closeY);
    EXPECT_TRUE(session.WaitUntil([&] { return tip() == "关闭"; }, e2e::milliseconds(3000))) << tip();
    session.Screenshot("trading-bar-close-tip");
    session.MoveMouse(optionsX, optionsY);
    EXPECT_TRUE(session.WaitUntil([&] { return tip() == "配置..."; }, e2e::milliseconds(3000))) << tip();
    session.Screenshot("trading-bar-options-tip");

    // The options button: "显示/隐藏" with the main window's bars; Esc closes it.
    // A pixel off the point the mouse rests on: xdotool's synchronous move
    // waits for a move.
    session.Click(optionsX + 1, optionsY);
    // The sub-menu lists at least one bar: "显示/隐藏{...}".
    const std::string listed = "显示/隐藏{";
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            const std::string menu = session.ProbeField("popup.menu");
            return menu.rfind(listed, 0) == 0 && menu.size() > listed.size() + 1;
        },
        e2e::milliseconds(3000)))
        << session.ProbeField("popup.menu");
    session.Screenshot("trading-bar-options-menu");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("popup.menu").empty(); }, e2e::milliseconds(3000)));
    EXPECT_EQ(ReadBar(session.ProbeField("trading.bar")).shown, 1);

    // The close box hides the bar.
    session.Click(closeX, closeY);
    EXPECT_TRUE(session.WaitUntil([&] { return ReadBar(session.ProbeField("trading.bar")).shown == 0; },
                                  e2e::milliseconds(3000)))
        << session.ProbeField("trading.bar");
    session.Screenshot("trading-bar-closed");
}

}  // namespace
