#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;
using singleinstance::AskOtherCopyToClose;
using singleinstance::ClaimOutcome;
using singleinstance::Listener;

namespace {

// A child that listens in folder and, asked to close, exits when
// closesItself is set, or ignores the request (a hung copy).
pid_t StartCopy(const std::string& folder, bool closesItself, int readyPipe) {
    pid_t pid = fork();
    if (pid == 0) {
        std::atomic<bool> asked{false};
        auto listener = Listener::Start(folder, [&] { asked = true; });
        char c = listener ? 'y' : 'n';
        (void)!write(readyPipe, &c, 1);
        for (int i = 0; i < 1000; ++i) {
            if (asked && closesItself) _exit(0);
            usleep(10000);
        }
        _exit(1);
    }
    return pid;
}

pid_t StartCopyAndWait(const std::string& folder, bool closesItself) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = StartCopy(folder, closesItself, fds[1]);
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    close(fds[0]);
    close(fds[1]);
    return pid;
}

}  // namespace

TEST(SingleInstance, NoOtherCopyWhenNobodyListens) {
    std::string folder = testsupport::MakeScratchDir("single-none");
    // A stale socket file of a killed copy is not a running copy.
    testsupport::WriteFileBytes(singleinstance::SocketPathFor(folder), "");
    auto result = AskOtherCopyToClose(folder, 200ms);
    EXPECT_EQ(result.outcome, ClaimOutcome::NoOtherCopy);
}

TEST(SingleInstance, RunningCopyIsAskedToCloseAndEndsByItself) {
    std::string folder = testsupport::MakeScratchDir("single-close");
    pid_t pid = StartCopyAndWait(folder, true);
    auto result = AskOtherCopyToClose(folder, 5s);
    EXPECT_EQ(result.outcome, ClaimOutcome::OtherClosed);
    EXPECT_EQ(result.otherPid, pid);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SingleInstance, HungCopyIsEndedByForceAfterTheWait) {
    std::string folder = testsupport::MakeScratchDir("single-hung");
    pid_t pid = StartCopyAndWait(folder, false);
    auto result = AskOtherCopyToClose(folder, 300ms);
    EXPECT_EQ(result.outcome, ClaimOutcome::OtherKilled);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(SingleInstance, NewestListenerTakesOverAndOldOneLeavesItsSocket) {
    std::string folder = testsupport::MakeScratchDir("single-takeover");
    std::atomic<int> oldAsked{0}, newAsked{0};
    auto oldListener = Listener::Start(folder, [&] { ++oldAsked; });
    ASSERT_TRUE(oldListener);
    auto newListener = Listener::Start(folder, [&] { ++newAsked; });
    ASSERT_TRUE(newListener);
    oldListener.reset();  // must not remove the newer copy's socket
    // Asking reaches the newest copy; it answers with our own id, which is
    // never waited for.
    auto result = AskOtherCopyToClose(folder, 100ms);
    EXPECT_EQ(result.outcome, ClaimOutcome::NoOtherCopy);
    for (int i = 0; i < 100 && newAsked == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(newAsked, 1);
    EXPECT_EQ(oldAsked, 0);
}
