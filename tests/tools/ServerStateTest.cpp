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

// mkstemp fills in the X's in place, which is why pattern is a writable array, and creates the
// file, so the name stays taken until the test removes it.
std::string ScratchFile() {
    char pattern[] = "/tmp/server-state-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
}

TEST(ServerStateTest, ReadsBackWhatWasWrittenAndNothingElse) {
    const std::string path = ScratchFile();
    // The fields go date, start second, second, seed. The seconds count from midnight, so 34200 is
    // 09:30:00 and 38160 is 10:36:00.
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
        // Starts from a sound state, so that a read storing the second before finding the line bad
        // would show: the 34200 or 90000 of the texts above would replace 38160.
        quoteserver::ServerState left = state;
        EXPECT_FALSE(quoteserver::ReadServerState(path, left));
        EXPECT_EQ(left.second, 38160) << "left as it was";
    }

    // Numbers beyond their field's type are refused by name, not wrapped
    // or cut into a plausible value.
    const struct {
        const char* text;
        const char* error;
    } kOutOfRange[] = {
        {"4294967296 34200 38160 7", "the date is out of range"},
        {"20250102 4294967296 38160 7", "the start second is out of range"},
        {"20250102 34200 4295005456 7", "the second is out of range"},
        {"20250102 34200 38160 18446744073709551616", "the seed is out of range"},
        {"20250102 34200 38160 -7", "no seed"},
        {"20250102 34200 38160 7 junk", "more after the state line"},
    };
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits; 4295005456 is 2^32 + 38160 and would wrap
    // to the sound second 38160; 18446744073709551616 is 2^64, one past the largest seed.
    for (const auto& c : kOutOfRange) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(atomicfile::WriteFile(path, c.text));
        quoteserver::ServerState left = state;
        std::string error;
        EXPECT_FALSE(quoteserver::ReadServerState(path, left, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(left.second, 38160) << "left as it was";
    }
    // 2^64 - 1 still fits, the closing newline does not count as more after the line, and a read
    // that succeeds clears the old error text.
    ASSERT_TRUE(atomicfile::WriteFile(path, "20250102 34200 38160 18446744073709551615\n"));
    std::string error = "stale";
    ASSERT_TRUE(quoteserver::ReadServerState(path, read, &error));
    EXPECT_EQ(read.seed, 18446744073709551615u) << "the largest seed is a seed";
    EXPECT_TRUE(error.empty());

    // With the file gone the read must fail too: a missing file is no state.
    std::remove(path.c_str());
    quoteserver::ServerState none;
    EXPECT_FALSE(quoteserver::ReadServerState(path, none));
}

TEST(ServerStateTest, TheFileLiesBesideTheFolder) {
    // A closing slash is dropped before the suffix is added, so both spellings name one file, next
    // to the folder and not in it.
    EXPECT_EQ(quoteserver::StateFileOf("/x/home"), "/x/home.quoteserver-state");
    EXPECT_EQ(quoteserver::StateFileOf("/x/home/"), "/x/home.quoteserver-state");
}

}  // namespace
