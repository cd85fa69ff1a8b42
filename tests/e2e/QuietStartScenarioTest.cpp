// A start and an exit with nothing done leave the program folder as it was:
// every file's name, bytes and modification time (the run log aside, which
// tells of every start), once the first start has made the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

namespace fs = std::filesystem;

struct Stamp {
    std::string bytes;
    fs::file_time_type written;
};

std::map<std::string, Stamp> FolderImage(const std::string& home) {
    std::map<std::string, Stamp> image;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string name = fs::relative(entry.path(), home).string();
        if (!entry.is_regular_file()) {
            image[name + "/"] = {};
            continue;
        }
        image[name] = {e2e::ReadBytes(entry.path().string()), entry.last_write_time()};
    }
    return image;
}

TEST(QuietStartScenario, AStartAndAnExitWithNothingDoneWriteNoFile) {
    E2E_SKIP_UNLESS_AVAILABLE();
    // The first start on a new folder makes the user's files; the next one
    // with nothing done changes none.
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_EQ(first.ExitThroughTheMenu(), 0) << first.Log();
    std::map<std::string, Stamp> before;
    e2e::SessionOptions options = e2e::RestartOn(first.Home());
    const auto copy = options.prepareHome;
    options.prepareHome = [&](const std::string& home) {
        copy(home);
        before = FolderImage(home);
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    const std::map<std::string, Stamp> after = FolderImage(session.Home());
    std::string changed;
    for (const auto& [name, stamp] : after) {
        if (name == "Setting/runlog.dat") continue;
        const auto was = before.find(name);
        if (was == before.end()) changed += "new " + name + "\n";
        else if (was->second.bytes != stamp.bytes) changed += "rewritten " + name + "\n";
        else if (was->second.written != stamp.written) changed += "touched " + name + "\n";
    }
    for (const auto& [name, stamp] : before)
        if (!after.count(name)) changed += "gone " + name + "\n";
    EXPECT_TRUE(changed.empty()) << changed;
}

}  // namespace
