// A close while a server floods the connection: the loopback server sends
// every answer and push a few hundred times over (--hostile-only flood), so
// the terminal's queue for the window is full all the time. The session's
// end (SIGTERM) and the trader's 系统 → 退出 still end the terminal at once,
// in order: exit code 0, the exit steps' bar state written after the close
// was asked for, no crash report. The bounds are loose for a loaded machine
// (the close took 5-16 s under this flood, and the trader's menu did not
// open for over a minute); bench/CloseUnderFloodBench.cpp measures it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kCloseBound = std::chrono::seconds(10);

int Floods(const e2e::LiveServer& server) {
    const std::string trace = e2e::ReadBytes(server.TracePath());
    int n = 0;
    for (size_t at = trace.find("hostile flood"); at != std::string::npos; at = trace.find("hostile flood", at + 1)) ++n;
    return n;
}

// Whether the file was written at or after the moment (less a second: file
// times follow a coarser clock; the start-up was over three seconds before).
bool WrittenSince(const std::string& path, fs::file_time_type moment) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    return !ec && written >= moment - std::chrono::seconds(1);
}

class CloseUnderFloodScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            ASSERT_TRUE(server.ServeSession(home, false,
                                            {"--hostile", "5", "--hostile-percent", "100", "--hostile-only", "flood"}))
                << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.WaitUntil([&] { return Floods(server) >= 20; }, e2e::milliseconds(30000)))
            << "the server did not flood\n" << e2e::ReadBytes(server.TracePath());
        // A few seconds of flood: the window's queue is full by then.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(session.Running()) << session.Log();
        session.Screenshot("flooded");
    }

    // The exit ended in order: code 0, the bar state written by the exit
    // steps (no earlier than asked), no crash report.
    void ExpectAnOrderlyEnd(int status, fs::file_time_type askedAt) {
        EXPECT_EQ(status, 0) << session.Log();
        EXPECT_TRUE(WrittenSince(session.Path("Setting/Corvel.UIstate"), askedAt)) << "the exit steps did not run";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(session.Path("HqLog"), ec))
            if (entry.path().extension() == ".RPT") ADD_FAILURE() << "crash report " << entry.path();
    }

    e2e::LiveServer server;
    e2e::Session session;
};

TEST_F(CloseUnderFloodScenario, TheSessionsEndClosesAtOnce) {
    const fs::file_time_type askedAt = fs::file_time_type::clock::now();
    const auto start = Clock::now();
    const int status = session.Stop(std::chrono::duration_cast<e2e::milliseconds>(kCloseBound));
    const auto took = std::chrono::duration_cast<e2e::milliseconds>(Clock::now() - start);
    std::printf("SIGTERM under a flood: the terminal ended after %lld ms\n", static_cast<long long>(took.count()));
    ExpectAnOrderlyEnd(status, askedAt);
}

TEST_F(CloseUnderFloodScenario, TheTradersExitFromTheMenuClosesAtOnce) {
    const auto asked = Clock::now();
    session.Keys({"alt+s", "x"});
    // The question comes while the flood goes on.
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"提示")); },
                                  std::chrono::duration_cast<e2e::milliseconds>(kCloseBound)))
        << "no exit question within 10 s";
    session.Screenshot("exit-question");
    const fs::file_time_type askedAt = fs::file_time_type::clock::now();
    const auto yes = Clock::now();
    session.Key("y");
    const int status = session.WaitForExit(std::chrono::duration_cast<e2e::milliseconds>(kCloseBound));
    const auto now = Clock::now();
    std::printf("the menu's exit under a flood: the question after %lld ms, the end %lld ms after the answer\n",
                static_cast<long long>(std::chrono::duration_cast<e2e::milliseconds>(yes - asked).count()),
                static_cast<long long>(std::chrono::duration_cast<e2e::milliseconds>(now - yes).count()));
    ExpectAnOrderlyEnd(status, askedAt);
}

}  // namespace
