// Runs the terminal program itself in scratch program folders, off-screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "app/Environment.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string BinFolder() { return fs::path(process::CurrentExecutablePath()).parent_path().string(); }

// Starts program with args; the program folder's config area holds the
// registry store. Returns the child's id.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& home) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("CORVELSTAR_HOME");
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child; -1000 - signal when it was killed, -1 on timeout
// (the child is then killed).
int Wait(pid_t pid, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
}

bool IsPng(const std::string& file) {
    std::string bytes = fs::exists(file) ? testsupport::ReadFileBytes(file) : std::string();
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// The width and height a PNG file's header gives (0, 0 when unreadable).
std::pair<uint32_t, uint32_t> PngSize(const std::string& file) {
    const std::string bytes = IsPng(file) ? testsupport::ReadFileBytes(file) : std::string();
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

std::string Program() { return BinFolder() + "/corvelstar"; }

// A stored zoom that cannot be used reads as 1.0; the environment's
// destructor writes the zoom back as a 4-byte float, so the value's size
// shows whether the destructor ran. It is stored where a program folder
// without a store of its own reads it: the store every folder shared.
void StoreUnusableFontZoom(const std::string& home) {
    registry::SetStoreFolderForTesting(home + "config/CorvelStar");
    const char unusable[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    registry::SetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue, unusable, sizeof unusable);
    registry::SetStoreFolderForTesting("");
}

// The exit steps ran: the ex-rights mode is in the profile, and the
// environment's destructor stored the font zoom in the program folder's own
// store.
void ExpectExitStepsRan(const std::string& home) {
    std::string profile = testsupport::ReadFileBytes(home + "Setting/CorvelStar.ini");
    EXPECT_NE(profile.find("除权设置=0"), std::string::npos) << profile;
    // The program keeps the user's store of its program folder apart.
    registry::SetStoreFolderForTesting(home + "config/CorvelStar");
    registry::SetStoreScope(home);
    auto zoom = registry::GetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue);
    registry::SetStoreScope("");
    registry::SetStoreFolderForTesting("");
    ASSERT_TRUE(zoom);
    float one = 1.0f;
    EXPECT_EQ(*zoom, std::string(reinterpret_cast<const char*>(&one), sizeof one));
}

}  // namespace

TEST(ProgramRun, ScreenshotRunEndsNormallyAndSavesTheSettings) {
    std::string home = testsupport::MakeScratchDir("run-shot");
    std::string shot = home + "shot.png";
    StoreUnusableFontZoom(home);
    int code = Wait(Start(Program(), {"--home", home, "--screenshot", shot}, home), 120s);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(IsPng(shot));
    // Drawn as a first start opens maximised on a common desktop's screen.
    EXPECT_EQ(PngSize(shot), (std::pair<uint32_t, uint32_t>{1920, 1080}));
    ExpectExitStepsRan(home);
}

TEST(ProgramRun, NewestStartAsksTheRunningCopyToClose) {
    std::string home = testsupport::MakeScratchDir("run-single");
    pid_t first = Start(Program(), {"--home", home}, home);
    for (int i = 0; i < 600 && !fs::exists(home + ".corvelstar.sock"); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(home + ".corvelstar.sock"));
    std::string shot = home + "second.png";
    int secondCode = Wait(Start(Program(), {"--home", home, "--screenshot", shot}, home), 120s);
    // The first copy closed by itself (exit code 0, not killed) and saved
    // its settings; the newest copy ran on.
    EXPECT_EQ(Wait(first, 30s), 0);
    EXPECT_EQ(secondCode, 0);
    EXPECT_TRUE(IsPng(shot));
    std::string log = testsupport::ReadFileBytes(home + "HqLog/process.log");
    EXPECT_NE(log.find("成功关闭 nProcess:" + std::to_string(first)), std::string::npos) << log;
}

// Logout, shutdown or Ctrl+C: the program closes as after the end-of-session
// message, saving its settings and removing its socket, and exits with 0.
TEST(ProgramRun, SessionEndSignalRunsTheExitSteps) {
    std::string home = testsupport::MakeScratchDir("run-sigterm");
    StoreUnusableFontZoom(home);
    pid_t pid = Start(Program(), {"--home", home}, home);
    for (int i = 0; i < 600 && !fs::exists(home + ".corvelstar.sock"); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(home + ".corvelstar.sock"));
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid, 60s), 0);
    EXPECT_FALSE(fs::exists(home + ".corvelstar.sock"));
    ExpectExitStepsRan(home);
}

TEST(ProgramRun, StartsWithoutTheOptionalPlugins) {
    std::string home = testsupport::MakeScratchDir("run-noplugins");
    std::string bin = home + "bin/";
    fs::create_directories(bin);
    for (const auto& entry : fs::directory_iterator(BinFolder())) {
        std::string name = entry.path().filename().string();
        bool optionalPlugin = name == "libDownload.so" || name == "libvqjy.so" || name == "libResourceDll.so";
        if ((name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos && !optionalPlugin) ||
            name == "corvelstar") {
            // A hard link costs no space (the libraries are ~190 MB); a
            // copy where the folders are on different file systems.
            std::error_code linkError;
            fs::create_hard_link(entry.path(), bin + name, linkError);
            if (linkError) fs::copy_file(entry.path(), bin + name);
        }
    }
    std::string shot = home + "shot.png";
    EXPECT_EQ(Wait(Start(bin + "corvelstar", {"--home", home, "--screenshot", shot}, home), 120s), 0);
    EXPECT_TRUE(IsPng(shot));
}
