/*
 * Tests process starting, listing, ending, command line splitting and program lookup against the
 * real system, using /bin/sh as the child and /proc as an independent witness. Started programs
 * run on their own, so the tests poll with a deadline until a child has reached the state they
 * need before judging it. The lookup test changes PATH for the whole test process and sets it
 * again at its end.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace {

// Existence is not enough: the shell creates the output file before it writes into it, so the size
// must be above zero as well. A true result promises the first bytes, not the complete output.
bool WaitForFile(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The name in brackets may itself hold blanks or brackets, so counting starts after the last ')'.
// Skipping two characters puts the stream at field 3; index 4 then reads the state first and
// returns the parent's pid, and index 6 gives the session.
std::string StatField(int pid, int index) {  // fields after "(comm)", from 3 = state
    std::string stat = testsupport::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    size_t pos = stat.rfind(')');
    if (pos == std::string::npos) return {};
    std::istringstream in(stat.substr(pos + 2));
    std::string field;
    // The body is empty because the condition does the reading; the index is tested first, so no
    // field past the wanted one is taken.
    for (int i = 3; i <= index && (in >> field); ++i) {
    }
    return field;
}

}  // namespace

TEST(Process, ListsThisProcessWithItsExecutable) {
    std::string self = process::CurrentExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    bool found = false;
    int lastPid = 0;
    for (const auto& e : process::ListProcesses()) {
        // Starting from 0, this demands positive pids in rising order, which also rules out
        // duplicates.
        EXPECT_GT(e.pid, lastPid);
        lastPid = e.pid;
        if (e.pid == process::CurrentProcessId()) {
            found = true;
            EXPECT_EQ(e.exePath, self);
            EXPECT_EQ(e.name, self.substr(self.rfind('/') + 1));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(process::ExecutablePath(0), "");
    EXPECT_EQ(process::ExecutablePath(-5), "");
}

TEST(Process, StartsDetachedInItsOwnSessionAndFolder) {
    std::string dir = testsupport::MakeScratchDir("spawn");
    std::string out = dir + "out.txt";
    // After the script, "sh" becomes $0, the output path $1 and "a b" $2; the blank in it shows
    // that arguments arrive unsplit. The sleep keeps the process alive for the checks that follow.
    int pid = process::StartDetached("/bin/sh", {"-c", "pwd > \"$1\"; echo \"$2\" >> \"$1\"; sleep 5", "sh", out, "a b"},
                                     dir);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(out));
    // The wait above may end after the pwd line alone; this pause gives the echo time to add the
    // second line.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string dirNoSlash = dir.substr(0, dir.size() - 1);
    EXPECT_EQ(testsupport::ReadFileBytes(out), std::filesystem::canonical(dirNoSlash).string() + "\na b\n");
    EXPECT_TRUE(process::IsAlive(pid));
    EXPECT_NE(StatField(pid, 4), std::to_string(getpid()));   // not our child
    EXPECT_NE(StatField(pid, 6), StatField(getpid(), 6));     // in a session of its own
    EXPECT_TRUE(process::Terminate(pid));
    EXPECT_FALSE(process::IsAlive(pid));

    // A start that cannot succeed has to give -1 and not a pid: here a missing program, a missing
    // working folder and an empty name.
    EXPECT_EQ(process::StartDetached(dir + "missing-program", {}), -1);
    EXPECT_EQ(process::StartDetached("/bin/sh", {}, dir + "missing-folder"), -1);
    EXPECT_EQ(process::StartDetached("", {}), -1);
}

TEST(Process, TerminateFallsBackToKillForAProcessIgnoringTerm) {
    // An ignored signal stays ignored across exec.
    int pid = process::StartDetached("/bin/sh", {"-c", "trap '' TERM; exec sleep 30"});
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Until the shell has been replaced by sleep, its trap may not be set yet; a TERM sent that
    // early would end it at once and the check for the full 200 ms would fail.
    while (process::ExecutablePath(pid).find("sleep") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(process::Terminate(pid, std::chrono::milliseconds(200)));
    // The elapsed time shows that the grace period was waited out before the process was killed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(process::IsAlive(pid));
    EXPECT_FALSE(process::Terminate(process::CurrentProcessId()));
}

TEST(Process, SplitsCommandLinesAsTheSystemDoes) {
    // Before a quote, two backslashes give one and the quote still opens or closes, while a single
    // backslash makes the quote plain text. Elsewhere backslashes stay, as in c:\dir\x. Inside
    // quotes a doubled quote gives one: of the three that end the last line, two give a quote and
    // the third closes.
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a\tb  ", {"a", "b"}},
        {"\"/opt/my prog/x\" arg", {"/opt/my prog/x", "arg"}},
        {"/file:\"a b.txt\" /HWND:12", {"/file:a b.txt", "/HWND:12"}},
        {"\"\"", {""}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"c:\\dir\\x", {"c:\\dir\\x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const auto& c : cases) EXPECT_EQ(process::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, FindsAProgramInTheFoldersOfThePath) {
    const std::string folder = testsupport::MakeScratchDir("findonpath");
    // Created without the right to execute, so the first lookup must pass it by; the same lookup
    // succeeds after the chmod.
    const std::string program = folder + "corvel-tool";
    { std::ofstream(program) << "#!/bin/sh\n"; }
    const char* saved = std::getenv("PATH");
    // Copied before setenv, because the pointer from getenv may not outlive the change.
    const std::string oldPath = saved ? saved : "";
    ::setenv("PATH", ("/no/such/folder::" + folder.substr(0, folder.size() - 1) + ":/bin").c_str(), 1);
    EXPECT_EQ(process::FindOnPath("corvel-tool"), "") << "a file that may not be run is not a program";
    ::chmod(program.c_str(), 0755);
    // The search has to get past a folder that does not exist and an empty entry before it reaches
    // this one.
    EXPECT_EQ(process::FindOnPath("corvel-tool"), program);
    EXPECT_EQ(process::FindOnPath("sh"), "/bin/sh");
    EXPECT_EQ(process::FindOnPath("corvel-no-such-tool"), "");
    EXPECT_EQ(process::FindOnPath("bin/sh"), "") << "a name with a folder is not searched";
    ::setenv("PATH", oldPath.c_str(), 1);
}
