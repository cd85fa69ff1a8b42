// What a login brings from the quote server: the welcome page, asked for by
// the terminal's name "welcome.htm" and kept by the server under its site's
// name, shown in the login's own prompt; and, once the server announces the
// information tree, the left information page of the user's grade built
// from the service list it answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

TEST(WelcomePromptScenario, TheWelcomePageShowsAndTheInformationPageIsBuiltAfterLogin) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        std::filesystem::create_directories(home + "/ServerDownload/config");
        // GBK text as the program's files hold it.
        std::ofstream(home + "/ServerDownload/config/welcome_DEMO.htm", std::ios::binary)
            << "欢迎使用演示行情服务器";
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
        // The terminal is the DEMO site's: its welcome page is welcome_DEMO.htm.
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary | std::ios::app)
            << "\r\n[VersionInfo]\r\nVerName=DEMO\r\n";
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000))) << session.Log();
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.ProbeField("prompt.open").find(e2e::Utf8(u8"欢迎使用演示行情服务器")) != std::string::npos; },
        std::chrono::milliseconds(20000)))
        << session.ProbeField("prompt.open") << session.Log();
    // The prompt comes to the front once the login's work is done.
    session.WaitUntil([] { return false; }, std::chrono::milliseconds(6000));
    session.Screenshot("welcome-prompt");
    // The information tree: the terminal asks for its services and writes
    // the page of its grade (the grade's name, then leftinfo.htm); the demo
    // user holds no grade, so the page says so.
    ASSERT_TRUE(server.Command("infotree"));
    std::string page;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(session.Home() + "/Setting")) {
                const std::string name = entry.path().filename().string();
                if (name.size() >= 12 && name.compare(name.size() - 12, 12, "leftinfo.htm") == 0)
                    page = e2e::ReadBytes(entry.path().string());
            }
            return page.find("您没有申请任何Sorvik等级，无法浏览资讯内容。") != std::string::npos;
        },
        std::chrono::milliseconds(20000)))
        << page << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
    server.Stop();
}

}  // namespace
