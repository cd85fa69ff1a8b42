// The welcome page the quote server sends after login: asked for by the
// terminal's name "welcome.htm", kept by the server under its site's name,
// shown in the login's own prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

TEST(WelcomePromptScenario, TheServersWelcomePageShowsInThePromptAfterLogin) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        std::filesystem::create_directories(home + "/ServerDownload/config");
        // GBK text as the program's files hold it.
        std::ofstream(home + "/ServerDownload/config/welcome_DEMO.htm", std::ios::binary)
            << "欢迎使用演示行情服务器";
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000))) << session.Log();
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.ProbeField("prompt.open").find(e2e::Utf8(u8"欢迎使用演示行情服务器")) != std::string::npos; },
        std::chrono::milliseconds(20000)))
        << session.ProbeField("prompt.open") << session.Log();
    session.Screenshot("welcome-prompt");
    EXPECT_EQ(0, session.Stop()) << session.Log();
    server.Stop();
}

}  // namespace
