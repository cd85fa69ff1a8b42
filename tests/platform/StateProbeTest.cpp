/*
 * Tests of named text fields whose callbacks are asked again for each snapshot, and of writing
 * that snapshot to a file. The fields are process-wide, so the fixture resets them around each
 * test; the callbacks refer to test locals and must not outlive them.
 */
#include "platform/StateProbe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class StateProbeTest : public ::testing::Test {
protected:
    void SetUp() override { stateprobe::Reset(); }
    void TearDown() override {
        stateprobe::Reset();
        std::remove(path.c_str());
    }
    // The process id keeps test processes running side by side off each other's file.
    std::string path = "/tmp/corvel-probe-" + std::to_string(getpid()) + ".txt";
};

TEST_F(StateProbeTest, FieldsAreSortedOneLineEachAndALaterNameReplaces) {
    std::string page = "first";
    stateprobe::RegisterField("z.last", [] { return std::string("1"); });
    stateprobe::RegisterField("a.page", [&] { return page; });
    // Each line break becomes one blank, the last one too, which keeps the field on one line.
    stateprobe::RegisterField("m.text", [] { return std::string("two\nlines\r"); });
    stateprobe::RegisterField("z.last", [] { return std::string("2"); });
    EXPECT_EQ(stateprobe::Snapshot(), "a.page=first\nm.text=two lines \nz.last=2\n");
    page = "second";
    EXPECT_EQ(stateprobe::Snapshot().substr(0, 14), "a.page=second\n");
}

TEST_F(StateProbeTest, WritesOnlyWhatChangedAndNothingWithoutAPath) {
    std::string value = "1";
    stateprobe::RegisterField("v", [&] { return value; });
    EXPECT_FALSE(stateprobe::WriteIfChanged(""));
    ASSERT_TRUE(stateprobe::WriteIfChanged(path));
    EXPECT_EQ(ReadAll(path), "v=1\n");
    // Unchanged: the file is not written again (a reader's edit stays).
    std::ofstream(path, std::ios::binary) << "edited";
    // Success also when nothing is written: the comparison is with the text written last, not with
    // the file.
    ASSERT_TRUE(stateprobe::WriteIfChanged(path));
    EXPECT_EQ(ReadAll(path), "edited");
    value = "2";
    ASSERT_TRUE(stateprobe::WriteIfChanged(path));
    EXPECT_EQ(ReadAll(path), "v=2\n");
}

}  // namespace
