// The loopback server's state file: written and read back, and anything
// that is not a sound state reads as none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/AtomicFile.h"
#include "tools/quoteserver/ServerState.h"

namespace {

std::string ScratchFile() {
    char pattern[] = "/tmp/server-state-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
}

TEST(ServerStateTest, ReadsBackWhatWasWrittenAndNothingElse) {
    const std::string path = ScratchFile();
    quoteserver::ServerState state{20250102, 34200, 38160, 7};
    ASSERT_TRUE(quoteserver::WriteServerState(path, state));
    quoteserver::ServerState read;
    ASSERT_TRUE(quoteserver::ReadServerState(path, read));
    EXPECT_EQ(read.date, 20250102);
    EXPECT_EQ(read.startSecond, 34200);
    EXPECT_EQ(read.second, 38160);
    EXPECT_EQ(read.seed, 7u);

    const char* const kUnsound[] = {
        "",                            // empty
        "20250102 34200 38160",        // no seed
        "20251302 34200 38160 7",      // no month 13
        "20250102 38160 34200 7",      // stopped before it started
        "20250102 34200 90000 7",      // past the day's end
        "20250102 -1 38160 7",         // a negative start
        "20250102 34200 38160 7 junk", // more after the line
        "x20250102 34200 38160 7",
    };
    for (const char* text : kUnsound) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(atomicfile::WriteFile(path, text));
        quoteserver::ServerState left = state;
        EXPECT_FALSE(quoteserver::ReadServerState(path, left));
        EXPECT_EQ(left.second, 38160) << "left as it was";
    }
    std::remove(path.c_str());
    quoteserver::ServerState none;
    EXPECT_FALSE(quoteserver::ReadServerState(path, none));
}

TEST(ServerStateTest, TheFileLiesBesideTheFolder) {
    EXPECT_EQ(quoteserver::StateFileOf("/x/home"), "/x/home.quoteserver-state");
    EXPECT_EQ(quoteserver::StateFileOf("/x/home/"), "/x/home.quoteserver-state");
}

}  // namespace
