/*
 * Checks that an armed watchdog ends a process stuck in its shut-down, and that a zero timeout
 * arms none. The watchdog ends the whole process, so each test runs it in a forked child and reads
 * the exit status in the parent.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/ForceExit.h"
#include "app/ui/ProcessExit.h"
#include "tests/support/TestSupport.h"

TEST(ShutdownWatchdog, EndsAHungShutDownWithTheForcedExitLine) {
    std::string log = testsupport::MakeScratchDir("watchdog") + "process.log";
    pid_t pid = fork();
    if (pid == 0) {
        SetProcessLogFile(log.c_str());
        ArmShutdownWatchdog(100);
        sleep(30);  // a shut-down that hangs
        // Reached only if the watchdog did not fire; 5 tells that end apart from the forced exit's
        // 0.
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string text = testsupport::ReadFileBytes(log);
    EXPECT_NE(text.find("成功关闭 nProcess:" + std::to_string(pid)), std::string::npos) << text;
}

TEST(ShutdownWatchdog, ZeroTimeoutArmsNothing) {
    pid_t pid = fork();
    if (pid == 0) {
        ArmShutdownWatchdog(0);
        usleep(200000);
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}
