// A server's login text in front of the real window: after a normal login
// the server pushes a login answer whose configuration text asks to keep
// only its own server list, to add an external program to the menus, to set
// a home page and a commentary category naming files of the program folder,
// and lists an information item on its own web host whose page holds a
// command link. The trader opens the item (71 and Enter) and clicks the
// link: the command does not run, each refusal has its run-log line, and
// at the trader's next start the server list and the main profile keep
// their bytes and the trader's server still serves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/ServerPushes.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using e2e::milliseconds;
namespace fs = std::filesystem;

// The page of the server's host: one tall command link to the intraday
// page of 600000, so a click anywhere on the page lands on it.
std::string CommandPage() {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "<h1>COMMAND LINK COMMAND LINK COMMAND LINK</h1>";
    return "<html><body><a href=\"p&Fenshi&600000&1101\">" + lines + "</a></body></html>";
}

// The hostile text, thirteen lines.
std::string HostileText(const std::string& host) {
    return "[行情服务器地址]\r\n"
           "行情-客户端所有地址和服务器同步=1\r\n"
           "行情-evil=127.0.0.1:1,1\r\n"
           "[首页超文本]\r\n"
           "首页超文本=ExternDll\\evil.htm\r\n"
           "[外部超连接设置]\r\n"
           "服务器链接=ExternDll\\EVIL.DLL;EXE\r\n"
           "[认证服务器地址]\r\n"
           "Address1=127.0.0.1:1,1\r\n"
           "[实时解盘]\r\n"
           "1=ExternDll\\evil.exe\r\n"
           "[资讯]\r\n"
           "上证信息=http://" +
           host + "/evil.htm;url\r\n";
}

// A quote server's login answer on the data path: type 258, login kind 258,
// the served markets, result 0, the text and the byte after it.
std::string LoginAnswer(const std::string& text) {
    std::string answer(24, '\0');
    const uint16_t type = 258, kind = 258, flags = 0x0009;
    const int32_t id = 1, length = static_cast<int32_t>(text.size());
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 4, &id, 4);
    std::memcpy(answer.data() + 8, &kind, 2);
    std::memcpy(answer.data() + 10, &flags, 2);
    std::memcpy(answer.data() + 20, &length, 4);
    return answer + text + std::string(1, '\0');
}

class LoginTextScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_NE(web.Start(), 0);
        web.Script("/evil.htm", httpserver::Ok(CommandPage()));
    }

    void Start() {
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            scratch = home + "/..";
            ASSERT_TRUE(server.ServeSession(home, true)) << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, milliseconds(20000))) << session.Log();
    }
    void Push(const std::string& answer) { ASSERT_TRUE(server.PushAnswer(answer)); }
    std::string RunLog() const { return e2e::RunLog(session); }
    bool WaitForLog(const std::string& text) { return e2e::WaitForRunLog(session, text, milliseconds(10000)); }

    httpserver::LoopbackHttpServer web;
    e2e::LiveServer server;
    e2e::Session session;
    std::string scratch;
};

TEST_F(LoginTextScenario, TheTextKeepsToTheServersFilesAndItsHostsPageRunsNoCommand) {
    ASSERT_NO_FATAL_FAILURE(Start());
    session.MoveMouse(60, 960);
    const std::string servers = e2e::ReadBytes(session.Path("Setting/Communication.ini"));
    ASSERT_FALSE(servers.empty());

    ASSERT_NO_FATAL_FAILURE(Push(LoginAnswer(HostileText(web.HostPort()))));
    for (const char* refused : {"[外部超连接设置] 服务器链接: ", "[首页超文本] 首页超文本: ", "[实时解盘] 1: "})
        ASSERT_TRUE(WaitForLog(std::string("login text refused: ") + refused)) << RunLog();
    ASSERT_TRUE(session.WaitUntil([&] {
        return e2e::ReadBytes(session.Path("Setting/InfoTree.ini")).find("evil.htm;url") != std::string::npos;
    })) << e2e::ReadBytes(session.Path("Setting/InfoTree.ini"));
    // The server's list lands in its own file; the trader's stays as it was.
    EXPECT_NE(e2e::ReadBytes(session.Path("Setting/LoginServers.ini")).find("[行情-evil]"), std::string::npos);
    EXPECT_EQ(e2e::ReadBytes(session.Path("Setting/Communication.ini")), servers);
    session.Screenshot("login-text-applied");

    // 71 and Enter: the item opens the server's page.
    session.Type("71");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return web.RequestCount("/evil.htm") >= 1; }, milliseconds(10000)))
        << session.Log();
    std::string browser;
    ASSERT_TRUE(session.WaitUntil([&] {
        browser = session.ProbeField("info.browser");
        return browser.find("evil.htm") != std::string::npos;
    })) << browser;
    int left = 0, top = 0, right = 0, bottom = 0;  // the tab; its links lie on the left
    ASSERT_TRUE(e2e::Session::ParseRect(browser.substr(browser.rfind('|') + 1), left, top, right, bottom)) << browser;
    session.WaitUntil([] { return false; }, milliseconds(500));
    session.Screenshot("login-text-server-page");
    const std::string page = session.ProbeField("page.id");
    // The link as the page resolves it against its own address.
    const std::string refused = "command link refused in a foreign page: http://" + web.HostPort() + "/p&Fenshi&600000&1101";
    for (int attempt = 0; attempt < 3 && RunLog().find(refused) == std::string::npos; ++attempt) {
        session.Click(left + 150, top + (bottom - top) * (20 + 25 * attempt) / 100);
        session.WaitUntil([&] { return RunLog().find(refused) != std::string::npos; }, milliseconds(2000));
    }
    ASSERT_TRUE(WaitForLog(refused)) << RunLog();
    session.WaitUntil([] { return false; }, milliseconds(1000));
    EXPECT_EQ(session.ProbeField("page.id"), page) << "the intraday page was not opened";
    EXPECT_NE(session.ProbeField("page.id"), "96");
    session.Screenshot("login-text-link-clicked");
    ASSERT_EQ(0, session.Stop()) << session.Log();

    // The main profile holds nothing of the text; the trader's next start
    // keeps both files' bytes and connects to the trader's server.
    const std::string profile = e2e::ReadBytes(session.Path("Setting/CorvelStar.ini"));
    for (const char* theirs : {"外部超连接设置", "EVIL.DLL", "evil.htm", "首页超文本"})
        EXPECT_EQ(profile.find(theirs), std::string::npos) << theirs;
    const int logins = server.Logins();
    e2e::Session next;
    e2e::SessionOptions options = e2e::RestartOn(session.Home());
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(next.Start(options)) << next.Error();
    ASSERT_TRUE(next.WaitUntil([&] { return server.Logins() > logins; }, milliseconds(20000))) << next.Log();
    EXPECT_EQ(e2e::ReadBytes(next.Path("Setting/Communication.ini")), servers);
    EXPECT_EQ(e2e::ReadBytes(next.Path("Setting/CorvelStar.ini")), profile);
    next.Screenshot("login-text-next-start");
    EXPECT_EQ(0, next.Stop()) << next.Log();
}

}  // namespace
