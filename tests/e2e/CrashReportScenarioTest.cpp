// A run ended by a fatal signal leaves its report in HqLog; the next start
// names the report in its run log and tells the trader once, in a notice
// beside the started terminal (the page is up and takes keys); the start
// after that says nothing more.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The terminal process running on a program folder (its command line names
// the folder after --home); 0 when none.
pid_t TerminalOf(const std::string& home) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string command = e2e::ReadBytes(entry.path().string() + "/cmdline");
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.find("corvelstar") != std::string::npos && command.find(" --home " + home + " ") != std::string::npos)
            return static_cast<pid_t>(std::atoi(name.c_str()));
    }
    return 0;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CrashReportScenario, TheStartAfterACrashNamesTheReportAndTellsTheTraderOnce) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session crashed;
    ASSERT_TRUE(crashed.Start()) << crashed.Error();
    const std::string home = crashed.Home();
    const pid_t terminal = TerminalOf(home);
    ASSERT_GT(terminal, 0);
    ASSERT_EQ(kill(terminal, SIGABRT), 0);
    crashed.WaitForExit(std::chrono::milliseconds(30000));
    ASSERT_FALSE(e2e::ReadBytes(home + "/HqLog/corvelstar.RPT").empty()) << "the report of the crash";
    // The killed run left its local sockets, which a copy of the folder
    // cannot take; the next start makes its own.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.is_socket()) std::filesystem::remove(entry.path());
    const std::string logBefore = e2e::ReadBytes(home + "/Setting/runlog.dat");

    e2e::Session next;
    ASSERT_TRUE(next.Start(e2e::RestartOn(home))) << next.Error();
    ASSERT_TRUE(next.WaitUntil([&] { return !next.ProbeField("crash.notice").empty(); }))
        << "the trader is told" << next.Log();
    EXPECT_NE(next.ProbeField("crash.notice").find("HqLog/corvelstar.RPT"), std::string::npos)
        << next.ProbeField("crash.notice");
    const std::string logged = e2e::ReadBytes(next.Path("Setting/runlog.dat")).substr(logBefore.size());
    EXPECT_EQ(Count(logged, next.Home() + "/HqLog/corvelstar.RPT"), 1) << logged;
    next.Screenshot("crash-notice");
    // The start went on: the page takes a stock with the notice open.
    EXPECT_TRUE(next.ShowStock("600000")) << next.ProbeField("page.stock");
    EXPECT_EQ(next.Stop(), 0) << next.Log();

    // Told once: the start after says nothing more.
    const size_t toldBefore = e2e::ReadBytes(next.Path("Setting/runlog.dat")).size();
    e2e::Session third;
    ASSERT_TRUE(third.Start(e2e::RestartOn(next.Home()))) << third.Error();
    EXPECT_TRUE(third.ShowStock("600000")) << third.ProbeField("page.stock");
    EXPECT_EQ(third.ProbeField("crash.notice"), "");
    const std::string thirdLog = e2e::ReadBytes(third.Path("Setting/runlog.dat"));
    EXPECT_EQ(thirdLog.find("corvelstar.RPT", std::min(toldBefore, thirdLog.size())), std::string::npos) << thirdLog;
    EXPECT_EQ(third.Stop(), 0) << third.Log();
}

}  // namespace
