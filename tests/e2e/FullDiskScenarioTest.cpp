// A start and an exit through the real window on a program folder whose
// file system is full (0 bytes free): the block list that needs merging with
// the user's list stays whole, as does every other file of the block and
// data folders, and one run-log line says why the merge was not done.
//
// The folder lives on a small file system of the scenario's own (a tmpfs
// mounted in a scratch folder), so the scenario needs the right to mount;
// without it the scenario is skipped and says so.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned long long kPage = 4096;

// The files of a folder image below one of its folders.
std::map<std::string, std::string> Below(const std::map<std::string, std::string>& files, const std::string& folder) {
    std::map<std::string, std::string> below;
    for (const auto& [name, bytes] : files)
        if (name.rfind(folder + "/", 0) == 0) below.emplace(name, bytes);
    return below;
}

// Writes zeros to file in chunks of the given size until the file system
// refuses; the bytes written.
unsigned long long FillWith(const std::string& file, size_t chunk) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    const std::string zeros(chunk, '\0');
    unsigned long long written = 0;
    while (out.write(zeros.data(), static_cast<std::streamsize>(zeros.size())) && out.flush()) written += chunk;
    return written;
}

unsigned long long FreeBytes(const std::string& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return ~0ull;
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
}

class FullDiskScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        char pattern[] = "/tmp/corvel-e2e-fulldisk.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mountPoint = pattern;
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1g") != 0) {
            const std::string reason = std::strerror(errno);
            fs::remove(mountPoint);
            mountPoint.clear();
            GTEST_SKIP() << "cannot mount a small file system here (" << reason
                         << "); a start on a full disk is checked where the scenarios may mount (root)";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount2(mountPoint.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!mountPoint.empty()) fs::remove(mountPoint, ignored);
    }

    // Shrinks the file system to what it holds and fills what is left.
    void FillTheFileSystem() {
        struct statvfs info {};
        ASSERT_EQ(statvfs(mountPoint.c_str(), &info), 0);
        const unsigned long long used = (info.f_blocks - info.f_bfree) * info.f_frsize;
        const std::string size = "size=" + std::to_string(used + 64 * kPage);
        ASSERT_EQ(mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT, size.c_str()), 0) << std::strerror(errno);
        const std::string filler = mountPoint + "/filler";
        FillWith(filler, 64 * kPage);
        FillWith(filler, kPage);
        FillWith(filler, 1);
        ASSERT_EQ(FreeBytes(mountPoint), 0u);
    }

    std::string RunOnAFullDisk(const std::function<void(const std::string&)>& prepare);
    void ExpectTheFolderWhole() const;

    std::string mountPoint;
    bool mounted = false;
    std::string home;
    std::map<std::string, std::string> before;
    e2e::Session session;
};

// Copies the demo folder onto the small file system, lets prepare add to
// it, fills the file system, starts the terminal there and leaves through
// 系统 → 退出 with nothing done; the run log's lines of the run.
std::string FullDiskScenario::RunOnAFullDisk(const std::function<void(const std::string&)>& prepare) {
    home = mountPoint + "/home";
    std::string error;
    EXPECT_TRUE(e2e::CopyDemoHome(home, error)) << error;
    EXPECT_FALSE(e2e::ReadBytes(home + "/Block/block.def").empty()) << "the demo folder's block list";
    if (prepare) prepare(home);
    // The run log has room left in its last page, as a log in use has.
    std::ofstream(home + "/Setting/runlog.dat", std::ios::binary | std::ios::app) << "\r\n";
    FillTheFileSystem();
    if (HasFailure()) return {};
    before = e2e::FolderBytes(home);
    const std::string logBefore = e2e::ReadBytes(home + "/Setting/runlog.dat");

    e2e::SessionOptions options;
    options.home = home;
    EXPECT_TRUE(session.Start(options)) << session.Error();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    session.Screenshot("full-disk");
    EXPECT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    EXPECT_EQ(FreeBytes(mountPoint), 0u) << "the disk stayed full";
    return e2e::ReadBytes(home + "/Setting/runlog.dat").substr(logBefore.size());
}

// Every file of the block and data folders as before the run, and no other
// file of the folder emptied.
void FullDiskScenario::ExpectTheFolderWhole() const {
    const std::map<std::string, std::string> after = e2e::FolderBytes(home);
    for (const char* folder : {"Block", "data"}) {
        const auto kept = Below(before, folder);
        EXPECT_FALSE(kept.empty()) << folder;
        for (const auto& [name, bytes] : kept) {
            const auto now = after.find(name);
            if (now == after.end()) {
                ADD_FAILURE() << name << " is gone";
                continue;
            }
            EXPECT_TRUE(now->second == bytes) << name << " changed: " << bytes.size() << " -> " << now->second.size()
                                              << " bytes";
        }
    }
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (!bytes.empty() && now != after.end()) {
            EXPECT_FALSE(now->second.empty()) << name << " was emptied";
        }
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The demo folder as made: a block list without its saved copy and no user
// list. There is nothing to merge, so nothing is written or logged.
TEST_F(FullDiskScenario, AStartOnAFullDiskKeepsTheBlockListAndTheDataWhole) {
    const std::string logged = RunOnAFullDisk(nullptr);
    if (HasFatalFailure()) return;
    ExpectTheFolderWhole();
    EXPECT_EQ(Count(logged, "block list not merged"), 0u) << logged;
}

// The user's list names a block block.def lacks, so the start has a merge to
// make, and the list's copy cannot be written: block.def stays as it is and
// one run-log line says why.
TEST_F(FullDiskScenario, AMergeWhoseCopyCannotBeWrittenLeavesTheBlockListAndLogsWhy) {
    const std::string logged = RunOnAFullDisk([](const std::string& folder) {
        std::ofstream(folder + "/Block/UsrDefblock.def", std::ios::binary) << "[自定义板块]\r\n自选板块=-\r\n我的板块=\r\n";
    });
    if (HasFatalFailure()) return;
    ExpectTheFolderWhole();
    EXPECT_EQ(Count(logged, "block list not merged"), 1u) << logged;
    EXPECT_NE(logged.find("its copy not written"), std::string::npos) << logged;
}

}  // namespace
