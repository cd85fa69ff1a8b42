/*
 * Checks the process log and the forced end of a process, using a real child process. The log
 * cases pass their file directly, while ForceExit writes to the one set by SetProcessLogFile, so
 * that must be set before the call. The main case starts a copy of sleep, finds it by path, ends
 * it and reads the outcome from the log.
 */
#include "app/ForceExit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

namespace {

// A copy of sleep under a name of our own, so its path is unique to a test.
std::string CopySleep(const std::string& dir, const std::string& name) {
    std::filesystem::create_directories(dir);
    std::string to = dir + name;
    // copy_file throws when the target exists, so each folder and name pair can be used only once.
    std::filesystem::copy_file("/bin/sleep", to);
    return to;
}

// Polls up to 500 times with 10 ms between, about five seconds, because a new child need not show
// its final path at once. It returns without a word on a timeout and leaves the failure to the
// caller's checks.
void WaitUntilRunning(int pid, const std::string& exe) {
    for (int i = 0; i < 500 && process::ExecutablePath(pid) != exe; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

// The limit is 3 * 1,048,576 = 3,145,728 bytes, measured before the new line is added. A file of
// exactly that size is kept and grows past it; one byte more and only the new line remains.
TEST(ProcessLog, KeepsThreeMegabytesAndEmptiesOneByteMore) {
    std::string dir = testsupport::MakeScratchDir("proclog");
    std::string file = dir + "process.log";
    timeutil::ScopedTestClock clock(CTime(2009, 5, 12, 10, 30, 15).GetTime() * 1000);
    // The length argument of 5 cuts "hello world" to "hello".
    const std::string line = "[2009-05-12 10:30:15] hello\r\n";
    struct Case {
        size_t size;
        bool emptied;
    } cases[] = {{3145728, false}, {3145729, true}};
    for (const auto& c : cases) {
        testsupport::WriteFileBytes(file, std::string(c.size, 'a'));
        AppendProcessLog("hello world", 5, file.c_str());
        std::string after = testsupport::ReadFileBytes(file);
        EXPECT_EQ(after.size(), c.emptied ? line.size() : c.size + line.size()) << c.size;
        EXPECT_EQ(after.substr(after.size() - line.size()), line);
    }
}

TEST(ProcessLog, IgnoresEmptyInputAndFillsTheLastLineBuffer) {
    std::string dir = testsupport::MakeScratchDir("proclog2");
    std::string file = dir + "p.log";
    AppendProcessLog(nullptr, 5, file.c_str());
    AppendProcessLog("x", 0, file.c_str());
    AppendProcessLog("x", 1, nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));

    // Six bytes hold five characters and the terminator, so the buffer gets "abcde" while the file
    // receives all eight.
    char last[6];
    SetProcessLogLastLineBuffer(last, sizeof last);
    AppendProcessLog("abcdefgh", 8, file.c_str());
    // Detached before the local array goes out of scope, as later log calls would otherwise write
    // to it.
    SetProcessLogLastLineBuffer(nullptr, 0);
    EXPECT_STREQ(last, "abcde");
    EXPECT_NE(testsupport::ReadFileBytes(file).find("] abcdefgh\r\n"), std::string::npos);
}

TEST(ForceExit, EndsAnotherProcessAndLogsTheOutcome) {
    std::string dir = testsupport::MakeScratchDir("forceexit");
    std::string log = dir + "process.log";
    SetProcessLogFile(log.c_str());
    std::string exe = CopySleep(dir + "bin/", "sleeper");
    // Thirty seconds outlast the test, and the child still ends by itself if an assertion stops
    // the test early.
    int pid = process::StartDetached(exe, {"30"});
    ASSERT_GT(pid, 0);
    WaitUntilRunning(pid, exe);

    // Found by path without regard to case or separator style.
    CProcessManager manager;
    ASSERT_TRUE(manager.InitPSAPI());
    std::string shouted = path::FromNativeToSystem(dir) + "BIN\\SLEEPER";
    EXPECT_EQ(manager.FindOtherProcess(shouted.c_str()), static_cast<DWORD>(pid));
    // One extra character finds nothing, so the whole path has to match.
    EXPECT_EQ(manager.FindOtherProcess((exe + "x").c_str()), 0u);
    // Never this process, even by its own path.
    EXPECT_NE(manager.FindOtherProcess(process::CurrentExecutablePath().c_str()),
              static_cast<DWORD>(process::CurrentProcessId()));

    EXPECT_TRUE(ForceExit(static_cast<DWORD>(pid)));
    EXPECT_FALSE(process::IsAlive(pid));
    // In decimal this is 2147483632, the number expected in the log text below.
    const DWORD noSuchProcess = 0x7FFFFFF0;  // above any process id limit
    EXPECT_FALSE(ForceExit(noSuchProcess));
    std::string text = testsupport::ReadFileBytes(log);
    EXPECT_NE(text.find("] 成功关闭 nProcess:" + std::to_string(pid) + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("] ForceExit错误号:3,nProcess:2147483632\r\n"), std::string::npos);
    SetProcessLogFile(nullptr);
}

TEST(ForceExitDeathTest, OwnProcessEndsAtOnceWithCodeZero) {
    SetProcessLogFile("");  // silent
    // The statement runs in a child process, so the test itself survives and goes on to the next
    // line.
    EXPECT_EXIT(ForceExit(static_cast<DWORD>(process::CurrentProcessId())), ::testing::ExitedWithCode(0), "");
    SetProcessLogFile(nullptr);
}
