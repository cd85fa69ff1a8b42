// A line-drawn order on 600000's K-line page through the real window, as a
// trader without a trading program sees it: the order line (画线交易) from
// the drawing tool bar comes with its panel; 开多 opens "画线下单-开仓" at
// the line's price, whose price spin moves the line; 确认 is refused with
// the submission's failure text and the order number advances; 取消 and
// 退出 end the dialog and take the line off the chart; Esc ends it after
// the spin moved the line's panel behind it.
//
// Every step waits on the state probe (trading.panel, trading.dialog,
// kline.drawings); an input the program did not take is repeated (bounded).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kOrderLine = 30102;
// The floating tool bar sits below its window's caption band.
constexpr int kCaptionBand = 16;

// "caption@x,y" of a button of the shown panel (probe trading.panel).
bool ButtonAt(const std::string& panel, const std::string& caption, int& x, int& y) {
    const size_t bar = panel.find('|');
    const std::string buttons = panel.substr(0, bar);
    size_t at = 0;
    while (at < buttons.size()) {
        size_t end = buttons.find(';', at);
        if (end == std::string::npos) end = buttons.size();
        const std::string item = buttons.substr(at, end - at);
        const size_t sign = item.find('@');
        if (sign != std::string::npos && item.substr(0, sign) == caption &&
            std::sscanf(item.c_str() + sign + 1, "%d,%d", &x, &y) == 2)
            return true;
        at = end + 1;
    }
    return false;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t end; (end = text.find(sep, at)) != std::string::npos; at = end + 1) parts.push_back(text.substr(at, end - at));
    parts.push_back(text.substr(at));
    return parts;
}

class OrderPage {
public:
    explicit OrderPage(e2e::Session& session) : s_(session) {}

    bool ShowKLine() {
        for (int attempt = 0; attempt < 3 && s_.ProbeField("page.stock") != "600000"; ++attempt) {
            s_.Type("600000");
            s_.Key("Return");
            s_.WaitForField("page.stock", "600000", e2e::milliseconds(4000));
        }
        for (int attempt = 0; attempt < 3 && s_.ProbeField("page.id") != "105"; ++attempt) {
            s_.Key("F5");
            s_.WaitForField("page.id", "105", e2e::milliseconds(4000));
        }
        return s_.ProbeField("page.stock") == "600000" &&
               s_.WaitUntil([&] { return !s_.ProbeField("kline.view").empty(); });
    }

    // The floating drawing tool bar (Ctrl+X): two buttons a row from 30082.
    bool OpenToolBar() {
        for (int attempt = 0; attempt < 3 && !FindToolBar(); ++attempt) {
            s_.Key("ctrl+x");
            s_.WaitUntil([&] { return FindToolBar(); }, e2e::milliseconds(3000));
        }
        return FindToolBar();
    }

    // The order line placed by a click at (x, y); true once the page lists it.
    bool DrawOrderLine(int x, int y) {
        const std::string tool = std::to_string(kOrderLine);
        for (int attempt = 0; attempt < 3 && !(s_.ProbeField("page.tool") == tool); ++attempt) {
            const int k = kOrderLine - 30082;
            s_.Click(bar_.x + 15 + 23 * (k % 2), bar_.y + kCaptionBand + 12 + 22 * (k / 2));
            s_.WaitForField("page.tool", tool, e2e::milliseconds(3000));
        }
        if (s_.ProbeField("page.tool") != tool) return false;
        for (int attempt = 0; attempt < 5 && s_.ProbeField("page.toolwait") != "0"; ++attempt) {
            s_.MoveMouse(x - 5 + attempt, y - 5);
            s_.WaitForField("page.toolwait", "0", e2e::milliseconds(1000));
        }
        // A level line takes its price from the press; the drag moves along it.
        s_.Drag(x, y, x + 40, y);
        return s_.WaitForField("kline.drawings", tool);
    }

    // Clicks a button of the shown panel until the probe shows what it waits for.
    bool Press(const std::string& caption, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            int x = 0, y = 0;
            if (!ButtonAt(s_.ProbeField("trading.panel"), caption, x, y)) return false;
            s_.Click(x, y);
            s_.WaitUntil(done, e2e::milliseconds(3000));
        }
        return done();
    }

private:
    bool FindToolBar() {
        for (const e2e::Window& w : s_.Windows())
            if (w.width > 30 && w.width < 100 && w.height > 200) {
                bar_ = w;
                return true;
            }
        return false;
    }

    e2e::Session& s_;
    e2e::Window bar_;
};

TEST(LineOrderScenario, AnOrderLineOpensItsOrderDialogWhichRefusesWithoutATradingProgram) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    OrderPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.DrawOrderLine(600, 380)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("trading.panel").empty(); }));
    int x = 0, y = 0;
    for (const char* caption : {"开多", "开空", "平空", "平多", "退出"})
        EXPECT_TRUE(ButtonAt(session.ProbeField("trading.panel"), caption, x, y)) << session.ProbeField("trading.panel");

    // 开多: the open dialog at the line's price, one lot.
    auto dialogOpen = [&] { return !session.ProbeField("trading.dialog").empty(); };
    ASSERT_TRUE(page.Press("开多", dialogOpen)) << session.ProbeField("trading.panel");
    std::vector<std::string> fields = Split(session.ProbeField("trading.dialog"), '|');
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "画线下单-开仓");
    EXPECT_EQ(fields[2], "1");
    EXPECT_EQ(fields[3], "") << "no trading program: nothing openable is known";
    const double linePrice = std::atof(fields[1].c_str());
    EXPECT_GT(linePrice, 0);
    session.Screenshot("line-order-dialog");

    // The price spin's upper arrow raises the price by its step.
    e2e::Window dialog;
    ASSERT_TRUE(session.FindWindow(e2e::Utf8(u8"画线下单-开仓"), dialog));
    const std::string before = session.ProbeField("trading.dialog");
    for (int attempt = 0; attempt < 3 && session.ProbeField("trading.dialog") == before; ++attempt) {
        session.Click(dialog.x + 186, dialog.y + 45);
        session.WaitUntil([&] { return session.ProbeField("trading.dialog") != before; }, e2e::milliseconds(2000));
    }
    fields = Split(session.ProbeField("trading.dialog"), '|');
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_NEAR(std::atof(fields[1].c_str()), linePrice + 1, 1e-6) << "no trading setting: a step of 1";

    // 确认 without a trading program: refused with a message, after the
    // order took its number; the message goes with Return, the dialog stays.
    const std::string profilePath = session.Path("Setting/CorvelStar.ini");
    auto numbered = [&] { return e2e::ReadBytes(profilePath).find("起始编号=1") != std::string::npos; };
    for (int attempt = 0; attempt < 3 && !numbered(); ++attempt) {
        session.Click(dialog.x + 275, dialog.y + 312);  // 确认
        session.WaitUntil(numbered, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(numbered()) << e2e::ReadBytes(profilePath);
    session.Screenshot("line-order-refused");
    session.Key("Return");
    EXPECT_TRUE(dialogOpen());

    // 取消 ends the dialog.
    for (int attempt = 0; attempt < 3 && dialogOpen(); ++attempt) {
        session.Click(dialog.x + 376, dialog.y + 312);
        if (!session.WaitUntil([&] { return !dialogOpen(); }, e2e::milliseconds(2000))) session.Key("Return");
    }
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(e2e::ReadBytes(profilePath).find("起始编号=2"), std::string::npos) << "取消 takes no number";

    // Opened again, the spin's lower arrow moves the line, and its panel
    // with it, down behind the dialog; Esc still ends the dialog.
    ASSERT_TRUE(page.Press("开多", dialogOpen)) << session.ProbeField("trading.panel");
    ASSERT_TRUE(session.FindWindow(e2e::Utf8(u8"画线下单-开仓"), dialog));
    int panelX = 0, panelY = 0;
    ASSERT_TRUE(ButtonAt(session.ProbeField("trading.panel"), "开多", panelX, panelY));
    const int startY = panelY;
    auto panelBehind = [&] {
        return ButtonAt(session.ProbeField("trading.panel"), "开多", panelX, panelY) && panelY > startY &&
               panelY > dialog.y;
    };
    for (int attempt = 0; attempt < 6 && !panelBehind(); ++attempt) {
        session.Click(dialog.x + 186, dialog.y + 55);
        session.WaitUntil(panelBehind, e2e::milliseconds(1000));
    }
    ASSERT_TRUE(panelBehind()) << session.ProbeField("trading.panel");
    session.Screenshot("line-order-panel-behind");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !dialogOpen(); })) << session.ProbeField("trading.dialog");
    EXPECT_FALSE(session.ProbeField("trading.panel").empty()) << "the panel stays with its line";

    // 退出: the panel goes and the line with it.
    ASSERT_TRUE(page.Press("退出", [&] { return session.ProbeField("kline.drawings").empty(); }))
        << session.ProbeField("kline.drawings");
    EXPECT_TRUE(session.WaitForField("trading.panel", ""));
}

// With the trading program running (the sample program in the trading bar,
// started by the user server's login as the trading bar's scenario does):
// the close dialog shows the program's closable lots of the chosen side;
// the open dialog asks the program for the position and shows its 可开;
// 确认 sends the order, the program's status 已报 comes back to the panel,
// which writes the order into 600000's order file, shows the state beside
// the line and offers 撤单 and 删除; 撤单 goes to the program, 删除 takes
// the order file away and closes the panel.
TEST(LineOrderScenario, WithTheTradingProgramAnOrderIsQueriedSentAndAccepted) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        std::filesystem::create_directories(home + "/Exchange/Setting");
        const std::string program = home + "/Exchange/Exchange";
        std::filesystem::copy_file(TRADING_PROGRAM_SAMPLE, program);
        chmod(program.c_str(), 0755);
        std::ofstream(home + "/Exchange/Setting/Config.ini", std::ios::binary) << "[CodeList]\r\n600000=1\r\n";
        // 选项/是否显示交易框 = 1 (GBK).
        WritePrivateProfileString("\xD1\xA1\xCF\xEE", "\xCA\xC7\xB7\xF1\xCF\xD4\xCA\xBE\xBD\xBB\xD2\xD7\xBF\xF2", "1",
                                  (home + "/Setting/FilterMenu.cfg").c_str());
        ASSERT_TRUE(server.ServeSession(home, false, {"--user-server"})) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    // "shown|window|linked|login": the program's window is known and linked.
    auto linked = [&] {
        unsigned shown = 0, window = 0, link = 0;
        return std::sscanf(session.ProbeField("trading.bar").c_str(), "%u|%u|%u", &shown, &window, &link) == 3 &&
               window != 0 && link == 1;
    };
    ASSERT_TRUE(session.WaitUntil(linked, e2e::milliseconds(20000))) << session.ProbeField("trading.bar");
    const std::string received = session.Path("Exchange/received.txt");

    session.Click(700, 300);
    OrderPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.DrawOrderLine(600, 300)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("trading.panel").empty(); }));

    // 平多: the close dialog asks the program too; 可平仓 shows the long
    // figure while 卖出 is chosen and the short one for 买入; Esc ends it.
    auto dialogOpen = [&] { return !session.ProbeField("trading.dialog").empty(); };
    auto closable = [&](const std::string& want) {
        const std::vector<std::string> fields = Split(session.ProbeField("trading.dialog"), '|');
        return fields.size() == 5 && fields[4] == want;
    };
    ASSERT_TRUE(page.Press("平多", dialogOpen)) << session.ProbeField("trading.panel");
    EXPECT_TRUE(session.WaitUntil([&] { return closable("3"); })) << session.ProbeField("trading.dialog");
    e2e::Window closeDialog;
    ASSERT_TRUE(session.FindWindow(e2e::Utf8(u8"画线下单-平仓"), closeDialog));
    for (int attempt = 0; attempt < 3 && !closable("4"); ++attempt) {
        session.Click(closeDialog.x + 111, closeDialog.y + 22);  // 买入
        session.WaitUntil([&] { return closable("4"); }, e2e::milliseconds(2000));
    }
    EXPECT_TRUE(closable("4")) << session.ProbeField("trading.dialog");
    session.Screenshot("line-order-close-dialog");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !dialogOpen(); })) << session.ProbeField("trading.dialog");

    // 开多: the dialog's position query reaches the program, whose answer fills 可开.
    ASSERT_TRUE(page.Press("开多", dialogOpen)) << session.ProbeField("trading.panel");
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::string log = e2e::ReadBytes(received);
        return log.find("211 26") != log.rfind("211 26");
    })) << e2e::ReadBytes(received);
    auto openable = [&] {
        const std::vector<std::string> fields = Split(session.ProbeField("trading.dialog"), '|');
        return fields.size() == 5 && fields[3] == "10";
    };
    EXPECT_TRUE(session.WaitUntil(openable)) << session.ProbeField("trading.dialog");
    session.Screenshot("line-order-position");

    // 确认: the order goes to the program, its status comes back and the
    // order is kept in 600000's order file.
    e2e::Window dialog;
    ASSERT_TRUE(session.FindWindow(e2e::Utf8(u8"画线下单-开仓"), dialog));
    auto orderFile = [&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(session.Path("")))
            if (entry.path().filename() == "600000.exchange") return entry.path().string();
        return std::string();
    };
    for (int attempt = 0; attempt < 3 && dialogOpen(); ++attempt) {
        session.Click(dialog.x + 275, dialog.y + 312);  // 确认
        session.WaitUntil([&] { return !dialogOpen(); }, e2e::milliseconds(3000));
    }
    ASSERT_FALSE(dialogOpen()) << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(received).find("315 2078") != std::string::npos; }))
        << e2e::ReadBytes(received);
    ASSERT_TRUE(session.WaitUntil([&] { return !orderFile().empty(); })) << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(orderFile()).size() == 17516u; }))
        << e2e::ReadBytes(orderFile()).size();
    // The panel comes back with 撤单 and 删除; the line tells the order's state.
    ASSERT_TRUE(session.WaitUntil([&] {
        int x = 0, y = 0;
        const std::string panel = session.ProbeField("trading.panel");
        return ButtonAt(panel, "撤单", x, y) && ButtonAt(panel, "删除", x, y);
    })) << session.ProbeField("trading.panel");
    EXPECT_NE(session.ProbeField("trading.panel").find("（已报）"), std::string::npos) << session.ProbeField("trading.panel");
    session.Screenshot("line-order-accepted");

    // 撤单 asks the program to cancel (a second order message); 删除 removes
    // the order file and the panel closes a second later.
    auto orders = [&] {
        const std::string log = e2e::ReadBytes(received);
        size_t n = 0;
        for (size_t at = log.find("315 2078"); at != std::string::npos; at = log.find("315 2078", at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(page.Press("撤单", [&] { return orders() == 2; })) << e2e::ReadBytes(received);
    const std::string file = orderFile();
    ASSERT_TRUE(page.Press("删除", [&] { return !std::filesystem::exists(file); })) << session.ProbeField("trading.panel");
    EXPECT_TRUE(session.WaitForField("trading.panel", "")) << session.ProbeField("trading.panel");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
