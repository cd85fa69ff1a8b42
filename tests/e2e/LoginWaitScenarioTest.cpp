// The login's wait window in the real window: a folder that connects by
// itself at start opens it on its first attempt; while the server has taken
// the connection but does not answer the window shows the connecting line,
// and once it answers, the login and the initial transfer close it.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

TEST(LoginWaitScenario, TheWaitWindowShowsTheConnectionAndGoesAfterTheInitialTransfer) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home, true)) << e2e::ReadBytes(server.TracePath());
        server.Pause();  // the connection is accepted, nothing is answered
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    const std::string connecting = e2e::Utf8(u8":正在尝试连接...");
    const bool shown = session.WaitUntil(
        [&] { return session.ProbeField("wait.windows").find(connecting) != std::string::npos; },
        std::chrono::milliseconds(20000));
    EXPECT_TRUE(shown) << session.ProbeField("wait.windows") << session.Log();
    EXPECT_TRUE(session.HasWindow(e2e::Utf8(u8"请等待..."))) << session.Log();
    session.Screenshot("login-wait");
    server.Resume();
    EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000)))
        << session.Log();
    EXPECT_TRUE(session.WaitForField("wait.windows", "", std::chrono::milliseconds(30000)))
        << session.ProbeField("wait.windows");
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"请等待...")));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
