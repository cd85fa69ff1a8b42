// The end of a session in a child process: the first signal runs the exit
// callback outside the handler, a second one during it ends at once.
#include "platform/SessionEnd.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Child {
    pid_t pid = -1;
    int fromChild = -1;  // one byte 'E' when the callback runs
};

// A child that waits for signals; its callback reports and then either exits
// with 0 (the orderly end) or stays busy, as slow exit steps would.
Child StartChild(bool endsAtOnce) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int out = fds[1];
        sessionend::Install([out, endsAtOnce] {
            (void)!::write(out, "E", 1);
            if (endsAtOnce) ::_exit(0);
            ::sleep(30);
            ::_exit(3);
        });
        (void)!::write(out, "R", 1);  // ready
        for (;;) ::pause();
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// The next byte from the child within 10 s, or 0.
char NextByte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) == 1) return c;
    return 0;
}

int WaitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(SessionEndTest, EachSessionSignalRunsTheOrderlyEnd) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        Child child = StartChild(true);
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(NextByte(child.fromChild), 'R');
        ::kill(child.pid, sig);
        EXPECT_EQ(NextByte(child.fromChild), 'E') << sig;
        const int status = WaitStatus(child.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
        ::close(child.fromChild);
    }
}

TEST(SessionEndTest, ASecondSignalDuringTheExitStepsEndsAtOnce) {
    Child child = StartChild(false);
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(NextByte(child.fromChild), 'R');
    ::kill(child.pid, SIGTERM);
    ASSERT_EQ(NextByte(child.fromChild), 'E');
    ::kill(child.pid, SIGINT);
    const int status = WaitStatus(child.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    ::close(child.fromChild);
}

}  // namespace
