// After the terminal logs in to the loopback quote server, its initial
// transfer goes by a side connection of its own: the server sees a second
// login, a batch and the end marker, which it sends back; the terminal keeps
// running and closes normally.
#include <gtest/gtest.h>


#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

class SideConnectionScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::LiveServer server;
    e2e::Session session;
};

TEST_F(SideConnectionScenario, TheInitialTransferGoesByASideConnection) {
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    // The folder's entry connects only when asked: the start-up switch asks.
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    auto echoed = [&] { return e2e::ReadBytes(server.TracePath()).find("batch end echoed") != std::string::npos; };
    EXPECT_TRUE(session.WaitUntil(echoed, std::chrono::milliseconds(20000))) << e2e::ReadBytes(server.TracePath());
    EXPECT_GE(server.Logins(), 2);
    session.Screenshot("side-connection");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
